/*
 * Grows layers of changed cells through a volume, one layer per step, with the x planes split into
 * slabs that task batches work on. A run sorts the cells into a role map, dilates the source cells
 * to find the first front, then alternates two batches: one collects the unlayered targets around
 * the fronts, the other takes over border cells, writes the front's material and swaps in the next
 * front. The role map is read across slab borders while collecting and written only by the slab
 * owning a cell, so each batch must end before the next one starts. A cell's index is (x * sizeY +
 * y) * sizeZ + z throughout.
 */
#include "Core/Operations/moorelayerautomaton.h"

#include "Model/Automaton/totalvolume.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace Core {
namespace Operations {

namespace {

// Unlocks the volume's cells however the run ends.
class VoxelLock
{
public:
    // Takes over a lock that is already held: lockVoxels() must have been called before this
    // object is built.
    explicit VoxelLock(Model::Automaton::TotalVolume* volume) : volume(volume) {}
    ~VoxelLock() { volume->unlockVoxels(); }
    VoxelLock(const VoxelLock&) = delete;
    VoxelLock& operator=(const VoxelLock&) = delete;

private:
    Model::Automaton::TotalVolume* volume;
};

} // namespace

MooreLayerAutomaton::MooreLayerAutomaton(Model::Automaton::TotalVolume* volume,
                                         unsigned targetMaterial, bool sourcesAreEmpty,
                                         unsigned writtenMaterial, unsigned steps)
    : volume(volume), material(writtenMaterial), steps(steps),
      threadCount(ColumnSlabs::poolSlabCount()), sizeX(volume->getSizeX()),
      sizeY(volume->getSizeY()), sizeZ(volume->getSizeZ()), voxels(nullptr), strideY(sizeY),
      strideZ(sizeZ), targetMaterial(targetMaterial), sourcesAreEmpty(sourcesAreEmpty),
      planeSize(sizeY * sizeZ), stepsRun(0)
{
    // One entry per possible slab; the loops go by slabBounds, which can be shorter on a thin
    // volume.
    const std::size_t t = threadCount;
    fronts.resize(t);
    nextFronts.resize(t);
    lowerHandOffs.resize(t);
    upperHandOffs.resize(t);
    slabMutexes.reset(new QMutex[t]);
    // Slabs narrower than two columns would hand cells on past their
    // neighbours.
    slabBounds = ColumnSlabs::divide(sizeX, threadCount, 2);
    passRunner.reset(new Util::SlabPassRunner(static_cast<unsigned>(slabBounds.size())));

    int k = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                if (dx == 0 && dy == 0 && dz == 0)
                    continue;
                offsets[k][0] = dx;
                offsets[k][1] = dy;
                offsets[k][2] = dz;
                // Index distance to the neighbour, signed because half of them are negative. With
                // sizeY 4 and sizeZ 5 the offset (1, -1, 1) gives (4 - 1) * 5 + 1 = 16.
                deltas[k] = (static_cast<std::ptrdiff_t>(dx) * sizeY + dy) * sizeZ + dz;
                ++k;
            }
}

MooreLayerAutomaton::~MooreLayerAutomaton() = default;

void MooreLayerAutomaton::run()
{
    // Reset ahead of the early return, so a run that has nothing to do reports 0 steps.
    stepsRun = 0;
    // Writing a target's own material back changes nothing; this also covers
    // the etching of material 0, whose targets would be its sources.
    if (slabBounds.empty() || planeSize == 0 || steps == 0 || targetMaterial == material)
        return;

    for (std::size_t s = 0; s < slabBounds.size(); ++s) {
        const unsigned x0 = slabBounds[s].first;
        const unsigned x1 = slabBounds[s].second;
        // With planes of 20 cells and sizeX 12, slab [4, 8) owns cells 80 to 159, hands down into
        // 60 to 79 and hands up into 160 to 179. At the ends of the volume the hand-off range is
        // empty.
        fronts[s].setRange(x0 * planeSize, (x1 - x0) * planeSize);
        nextFronts[s].setRange(x0 * planeSize, (x1 - x0) * planeSize);
        // Moore neighbours reach one plane beyond either end of the slab.
        lowerHandOffs[s].setRange(x0 > 0 ? (x0 - 1) * planeSize : 0, x0 > 0 ? planeSize : 0);
        upperHandOffs[s].setRange(x1 * planeSize, x1 < sizeX ? planeSize : 0);
    }
    roles.resize(static_cast<std::size_t>(planeSize) * sizeX);

    voxels = volume->lockVoxels();
    VoxelLock unlockAtEnd(volume);

    // Classification must be complete for all slabs first, because initSlab reads the role planes
    // just outside its own slab.
    passRunner->run(slabBounds,
                    [this](unsigned x0, unsigned x1, unsigned s) { classifySlab(x0, x1, s); });
    passRunner->run(slabBounds,
                    [this](unsigned x0, unsigned x1, unsigned s) { initSlab(x0, x1, s); });
    passRunner->run(slabBounds, [this](unsigned, unsigned, unsigned s) { claimFront(s); });
    for (unsigned step = 0; step < steps; ++step) {
        bool anyFront = false;
        for (std::size_t s = 0; s < slabBounds.size(); ++s)
            anyFront = anyFront || !fronts[s].empty();
        if (!anyFront)
            break;
        // The final step still collects and marks the layer after its own, but that layer is never
        // written; the next run rebuilds roles and fronts.
        passRunner->run(slabBounds,
                        [this](unsigned x0, unsigned x1, unsigned s) { stepSlab(x0, x1, s); });
        passRunner->run(slabBounds, [this](unsigned, unsigned, unsigned s) { completeSlab(s); });
        ++stepsRun;
    }
    voxels = nullptr;
}

// The target test comes first, so with target 0 and non-empty sources each cell is either Target
// or Source. With target 5 and empty sources, material 5 becomes Target, 0 Source and 7 Other,
// which neither seeds a layer nor changes.
void MooreLayerAutomaton::classifySlab(unsigned x0, unsigned x1, unsigned)
{
    const std::size_t end = static_cast<std::size_t>(x1) * planeSize;
    const unsigned target = targetMaterial;
    std::uint8_t* role = roles.data();
    if (sourcesAreEmpty) {
        for (std::size_t c = static_cast<std::size_t>(x0) * planeSize; c < end; ++c) {
            const unsigned id = voxels[c].getMaterialId();
            role[c] = id == target ? Target : id == 0 ? Source : Other;
        }
    } else {
        for (std::size_t c = static_cast<std::size_t>(x0) * planeSize; c < end; ++c) {
            const unsigned id = voxels[c].getMaterialId();
            role[c] = id == target ? Target : id != 0 ? Source : Other;
        }
    }
}

// Splits the 3 x 3 dilation into two passes of three: a source at y 2, z 3 first marks z 2 to 4 of
// its row, then the y pass spreads that to rows 1 to 3. The buffers rows and out must not overlap,
// since the second pass reads rows on both sides of the one it writes.
void MooreLayerAutomaton::dilatePlane(unsigned x, std::uint8_t* out, std::uint8_t* rows) const
{
    const std::uint8_t* plane = roles.data() + static_cast<std::size_t>(x) * planeSize;
    // Along z first, then along y; the x direction is the caller's.
    for (unsigned y = 0; y < sizeY; ++y) {
        const std::uint8_t* in = plane + y * sizeZ;
        std::uint8_t* row = rows + y * sizeZ;
        // A single-cell row has no z neighbour; in[1] would already belong to another row.
        if (sizeZ == 1) {
            row[0] = in[0] == Source;
            continue;
        }
        row[0] = (in[0] == Source) | (in[1] == Source);
        for (unsigned z = 1; z + 1 < sizeZ; ++z)
            row[z] = (in[z - 1] == Source) | (in[z] == Source) | (in[z + 1] == Source);
        row[sizeZ - 1] = (in[sizeZ - 2] == Source) | (in[sizeZ - 1] == Source);
    }
    for (unsigned y = 0; y < sizeY; ++y) {
        const std::uint8_t* middle = rows + y * sizeZ;
        // At the volume's y borders the missing row is replaced by the middle one, which adds
        // nothing to the OR.
        const std::uint8_t* below = y > 0 ? middle - sizeZ : middle;
        const std::uint8_t* above = y + 1 < sizeY ? middle + sizeZ : middle;
        std::uint8_t* o = out + y * sizeZ;
        for (unsigned z = 0; z < sizeZ; ++z)
            o[z] = below[z] | middle[z] | above[z];
    }
}

// Combining the dilated planes x - 1, x and x + 1 covers the whole cube around a cell. The cell
// itself is included, which changes nothing because a target is not a source.
void MooreLayerAutomaton::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    CellIndexSet& front = fronts[slab];
    front.clear();
    // Three dilated planes roll along x, plus the rows dilated along z.
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(planeSize) * 4);
    std::uint8_t* previous = scratch.data();
    std::uint8_t* current = previous + planeSize;
    std::uint8_t* next = current + planeSize;
    std::uint8_t* rows = next + planeSize;
    if (x0 > 0)
        dilatePlane(x0 - 1, previous, rows);
    else
        std::memset(previous, 0, planeSize);
    dilatePlane(x0, current, rows);
    const std::uint8_t* role = roles.data();
    for (unsigned x = x0; x < x1; ++x) {
        if (x + 1 < sizeX)
            dilatePlane(x + 1, next, rows);
        else
            std::memset(next, 0, planeSize);
        const unsigned base = x * planeSize;
        for (unsigned i = 0; i < planeSize; ++i)
            if (role[base + i] == Target && (previous[i] | current[i] | next[i]))
                front.insert(base + i);
        // Rotates the buffers so that each plane is dilated once per slab; the old previous plane
        // is overwritten in the next round.
        std::uint8_t* spare = previous;
        previous = current;
        current = next;
        next = spare;
    }
    front.seal();
}

// Kept apart from initSlab so that no role is written while a neighbouring slab reads the same
// plane.
void MooreLayerAutomaton::claimFront(unsigned slab)
{
    for (unsigned cell : fronts[slab])
        roles[cell] = Layered;
}

// Roles stay unchanged here, so a target touching several front cells is inserted more than once,
// possibly by two slabs; it becomes Layered only in completeSlab.
void MooreLayerAutomaton::stepSlab(unsigned x0, unsigned x1, unsigned slab)
{
    QMutexLocker lock(&slabMutexes[slab]);
    lowerHandOffs[slab].clear();
    upperHandOffs[slab].clear();
    CellIndexSet& nextFront = nextFronts[slab];
    nextFront.clear();
    for (unsigned cell : fronts[slab])
        pushNeighbours(cell, static_cast<int>(x0), static_cast<int>(x1), nextFront, slab);
}

void MooreLayerAutomaton::pushNeighbours(unsigned cell, int x0, int x1, CellIndexSet& nextFront,
                                         unsigned slab)
{
    // Undoes the index formula: with sizeY 4 and sizeZ 5, cell 73 gives x 3, inPlane 13, y 2, z 3.
    const unsigned x = cell / planeSize;
    const unsigned inPlane = cell - x * planeSize;
    const unsigned y = inPlane / sizeZ;
    const unsigned z = inPlane - y * sizeZ;
    const std::uint8_t* role = roles.data();
    const int ix = static_cast<int>(x);
    // Most front cells have all 26 neighbours inside the volume and the slab.
    if (ix > x0 && ix + 1 < x1 && y > 0 && y + 1 < sizeY && z > 0 && z + 1 < sizeZ) {
        for (int k = 0; k < 26; ++k) {
            const unsigned neighbour =
                static_cast<unsigned>(static_cast<std::ptrdiff_t>(cell) + deltas[k]);
            if (role[neighbour] == Target)
                nextFront.insert(neighbour);
        }
        return;
    }
    for (int k = 0; k < 26; ++k) {
        const int nx = ix + offsets[k][0];
        const int ny = static_cast<int>(y) + offsets[k][1];
        const int nz = static_cast<int>(z) + offsets[k][2];
        // Tested on coordinates because an index would wrap silently: in the same volume cell 74
        // is the last of its row, and adding 1 would land on z 0 of the next row.
        if (nx < 0 || nx >= static_cast<int>(sizeX) || ny < 0 || ny >= static_cast<int>(sizeY) ||
            nz < 0 || nz >= static_cast<int>(sizeZ))
            continue;
        const unsigned neighbour =
            static_cast<unsigned>(static_cast<std::ptrdiff_t>(cell) + deltas[k]);
        if (role[neighbour] != Target)
            continue;
        // The neighbour is at most one plane outside the slab, so it always falls into the
        // adjacent slab's range.
        if (nx < x0)
            lowerHandOffs[slab].insert(neighbour);
        else if (nx >= x1)
            upperHandOffs[slab].insert(neighbour);
        else
            nextFront.insert(neighbour);
    }
}

// The hand-offs must join the next front before it is sealed and marked, and applyChanges must run
// before the swap, while fronts still holds the layer of this step.
void MooreLayerAutomaton::completeSlab(unsigned slab)
{
    CellIndexSet& nextFront = nextFronts[slab];
    if (slab > 0) {
        // Only one neighbour's mutex is held at a time, so slabs completing side by side cannot
        // deadlock.
        QMutexLocker lock(&slabMutexes[slab - 1]);
        for (unsigned cell : upperHandOffs[slab - 1])
            nextFront.insert(cell);
    }
    if (slab + 1 < slabBounds.size()) {
        QMutexLocker lock(&slabMutexes[slab + 1]);
        for (unsigned cell : lowerHandOffs[slab + 1])
            nextFront.insert(cell);
    }
    applyChanges(slab);
    nextFront.seal();
    for (unsigned cell : nextFront)
        roles[cell] = Layered;
    std::swap(fronts[slab], nextFronts[slab]);
}

void MooreLayerAutomaton::applyChanges(unsigned slab)
{
    // Only the layer of this step: earlier layers hold the material already.
    for (unsigned cell : fronts[slab])
        voxels[cell].setMaterialId(material);
}

} // namespace Operations
} // namespace Core
