#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidation.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxellock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Core {
namespace Operations {

SimpleSiOxidation::SimpleSiOxidation(Model::Automaton::TotalVolume* volume,
                                     const SimpleSiOxidationParameters& parameters)
    : AbstractDistanceCountingAutomatonBase(volume), totalThickness(0),
      micronConversion(parameters.micronConversion), outerLimitSquared(0), innerLimitSquared(0),
      parameters(parameters)
{
    // Distances are sums of cell sizes: the offsets point away from the
    // seeds whichever way a step goes.
    computeNeighbourOffsets();
    for (auto& offset : neighbourOffsets)
        for (float& component : offset)
            component = std::fabs(component);
    oxidizableMaterials.insert(parameters.oxidizableMaterials.begin(),
                               parameters.oxidizableMaterials.end());
    oxidizable = MaterialSet(oxidizableMaterials);
    propagationMaterials = oxidizableMaterials;
    propagationMaterials.insert(0);
    kindRings.resize(static_cast<std::size_t>(threadCount));
    seedRings.resize(static_cast<std::size_t>(threadCount));

    // One unit per slab on one thread; otherwise up to unitsPerSlab units of
    // at least unitPlanes planes each.
    const std::vector<SlabBounds>& slabs = getSlabBounds();
    cursors.reset(new UnitCursor[slabs.size()]);
    unitOfPlane.resize(sizeX);
    for (std::size_t k = 0; k < slabs.size(); ++k) {
        const unsigned x0 = slabs[k].first;
        const unsigned width = slabs[k].second - x0;
        const unsigned cut =
            slabs.size() == 1 ? 1u : std::max(1u, std::min(unitsPerSlab, width / unitPlanes));
        cursors[k].first = static_cast<unsigned>(units.size());
        for (const SlabBounds& part : Util::SlabPassRunner::computeSlabBounds(width, int(cut))) {
            for (unsigned x = x0 + part.first; x < x0 + part.second; ++x)
                unitOfPlane[x] = static_cast<unsigned>(units.size());
            units.emplace_back();
            units.back().x0 = x0 + part.first;
            units.back().x1 = x0 + part.second;
        }
        cursors[k].end = static_cast<unsigned>(units.size());
    }
    passes.reset(new Util::SlabPassRunner(static_cast<unsigned>(slabs.size())));
}

SimpleSiOxidation::~SimpleSiOxidation() = default;

SimpleSiOxidation::DealGroveGrowth SimpleSiOxidation::dealGrove(double hours, double kelvin,
                                                                double atmospheres)
{
    DealGroveGrowth growth;
    const double u = 1000.0 / kelvin;
    growth.parabolicRate =
        1297.907373 * std::exp(-14.92366568 * u) * (0.999264839884312 * atmospheres);
    growth.linearRate = 7973245.767 * std::exp(-23.43965534 * u);
    growth.a = growth.parabolicRate / growth.linearRate;
    // x^2 + A x = B (t + tau), tau putting the initial 0.025 um in place.
    growth.tau = (0.025 * growth.a + 0.000625) / growth.parabolicRate;
    growth.thickness =
        (std::sqrt((growth.tau + hours) * 4.0 * growth.parabolicRate + growth.a * growth.a) -
         growth.a) *
        0.5;
    return growth;
}

bool SimpleSiOxidation::oxidize()
{
    if (parameters.timeGiven)
        return oxidizeForTime(parameters.oxidationTime, parameters.temperature,
                              parameters.pressure);
    return oxidizeThickness(parameters.oxideThickness);
}

bool SimpleSiOxidation::oxidizeForTime(double hours, double kelvin, double atmospheres)
{
    return oxidizeThickness(dealGrove(hours, kelvin, atmospheres).thickness);
}

namespace {

// The outward 56 % of a thickness, and the consumed rest, as the run uses
// them.
float outwardPart(double thickness)
{
    return static_cast<float>(thickness * static_cast<double>(0.56f));
}

float consumedPart(double thickness, float outward)
{
    return static_cast<float>(thickness - static_cast<double>(outward));
}

bool isFiniteGrowth(double thickness)
{
    const float outward = outwardPart(thickness);
    return std::isfinite(thickness) && std::isfinite(outward) &&
           std::isfinite(consumedPart(thickness, outward));
}

} // namespace

double SimpleSiOxidation::getThickness(const SimpleSiOxidationParameters& parameters)
{
    const double micrometres =
        parameters.timeGiven
            ? dealGrove(parameters.oxidationTime, parameters.temperature, parameters.pressure)
                  .thickness
            : parameters.oxideThickness;
    return micrometres * parameters.micronConversion;
}

bool SimpleSiOxidation::hasFiniteGrowth(const SimpleSiOxidationParameters& parameters)
{
    return isFiniteGrowth(getThickness(parameters));
}

bool SimpleSiOxidation::oxidizeThickness(double micrometres)
{
    const double thickness = micrometres * micronConversion;
    // A pressure or temperature of 0 gives no finite thickness; running on
    // would flood every reachable cell.
    if (!isFiniteGrowth(thickness))
        return false;
    const float outward = outwardPart(thickness);
    const float consumed = consumedPart(thickness, outward);
    // No oxide at all: with limits of 0 every empty cell, which starts at
    // the thickness from everything, would pass as grown oxide.
    if (!(thickness > 0))
        return true;
    totalThickness = thickness;
    outerLimitSquared = outward * outward;
    innerLimitSquared = consumed * consumed;
    run(getStepCount(outward, getSmallestCellSize()));
    return true;
}

unsigned SimpleSiOxidation::getStepCount(float outward, float smallestCellSize)
{
    return toStepCount(std::ceil(static_cast<double>(outward) * distanceFactor /
                                 static_cast<double>(smallestCellSize)));
}

bool SimpleSiOxidation::hasEmptyNeighbour(unsigned x, unsigned y, unsigned z) const
{
    const unsigned cell = (x * sizeY + y) * sizeZ + z;
    return hasFaceNeighbour(cell, x, y, z, false);
}

bool SimpleSiOxidation::isSeed(unsigned x, unsigned y, unsigned z) const
{
    const unsigned cell = (x * sizeY + y) * sizeZ + z;
    return isOxidizable(voxels[cell].getMaterialId()) && hasEmptyNeighbour(x, y, z);
}

void SimpleSiOxidation::addToFrontIfNeeded(unsigned x, unsigned y, unsigned z, unsigned slab)
{
    const unsigned cell = (x * sizeY + y) * sizeZ + z;
    bool inside[6];
    unsigned index[6];
    getFaceNeighbours(cell, x, y, z, inside, index);
    const bool empty = voxels[cell].getMaterialId() == 0;
    for (int k = 0; k < 6; ++k) {
        if (!inside[k])
            continue;
        unsigned nx, ny, nz;
        getCellCoordinates(index[k], nx, ny, nz);
        // An empty cell waits for an oxidizable neighbour, an oxidizable one
        // for a seed.
        if (empty ? isOxidizable(voxels[index[k]].getMaterialId()) : isSeed(nx, ny, nz)) {
            fronts[slab].insert(cell);
            return;
        }
    }
}

void SimpleSiOxidation::initCell(unsigned cell, unsigned slab)
{
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    Model::Automaton::Voxel& voxel = voxels[cell];
    const float t = static_cast<float>(totalThickness);
    const unsigned id = voxel.getMaterialId();
    if (id != 0 && !isOxidizable(id)) {
        voxel.setFixed(true);
        voxel.setDistance(t, t, t);
        return;
    }
    if (id != 0 && hasEmptyNeighbour(x, y, z)) {
        voxel.setFixed(true);
        voxel.setDistance(0, 0, cellSizeZ / 2);
        return;
    }
    voxel.setFixed(false);
    voxel.setDistance(t, t, t);
    addToFrontIfNeeded(x, y, z, slab);
}

void SimpleSiOxidation::fillKinds(unsigned x, std::uint8_t* kinds) const
{
    const Model::Automaton::Voxel* cells = voxels + static_cast<std::size_t>(x) * sizeY * sizeZ;
    const std::size_t count = static_cast<std::size_t>(sizeY) * sizeZ;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned id = cells[i].getMaterialId();
        kinds[i] = id == 0 ? emptyKind : isOxidizable(id) ? oxidizableKind : otherKind;
    }
}

void SimpleSiOxidation::fillSeeds(const std::uint8_t* below, const std::uint8_t* kinds,
                                  const std::uint8_t* above, std::uint8_t* seeds) const
{
    std::size_t i = 0;
    for (unsigned y = 0; y < sizeY; ++y)
        for (unsigned z = 0; z < sizeZ; ++z, ++i)
            seeds[i] = kinds[i] == oxidizableKind &&
                       ((z > 0 && kinds[i - 1] == emptyKind) ||
                        (z + 1 < sizeZ && kinds[i + 1] == emptyKind) ||
                        (y > 0 && kinds[i - sizeZ] == emptyKind) ||
                        (y + 1 < sizeY && kinds[i + sizeZ] == emptyKind) ||
                        (below && below[i] == emptyKind) || (above && above[i] == emptyKind));
}

void SimpleSiOxidation::initPlane(unsigned x, const std::uint8_t* kindsBelow,
                                  const std::uint8_t* kinds, const std::uint8_t* kindsAbove,
                                  const std::uint8_t* seedsBelow, const std::uint8_t* seeds,
                                  const std::uint8_t* seedsAbove, CellIndexSet& front)
{
    // Face neighbours x - 1 and x + 1 are the same (y, z) of the planes
    // below and above; the rules are those of initCell.
    const float t = static_cast<float>(totalThickness);
    const float seedHeight = cellSizeZ / 2;
    unsigned cell = x * sizeY * sizeZ;
    std::size_t i = 0;
    for (unsigned y = 0; y < sizeY; ++y)
        for (unsigned z = 0; z < sizeZ; ++z, ++i, ++cell) {
            Model::Automaton::Voxel& voxel = voxels[cell];
            switch (kinds[i]) {
            case oxidizableKind:
                if (seeds[i]) {
                    voxel.setFixed(true);
                    voxel.setDistance(0, 0, seedHeight);
                    break;
                }
                voxel.setFixed(false);
                voxel.setDistance(t, t, t);
                if ((z > 0 && seeds[i - 1]) || (z + 1 < sizeZ && seeds[i + 1]) ||
                    (y > 0 && seeds[i - sizeZ]) || (y + 1 < sizeY && seeds[i + sizeZ]) ||
                    (seedsBelow && seedsBelow[i]) || (seedsAbove && seedsAbove[i]))
                    front.insert(cell);
                break;
            case emptyKind:
                voxel.setFixed(false);
                voxel.setDistance(t, t, t);
                if ((z > 0 && kinds[i - 1] == oxidizableKind) ||
                    (z + 1 < sizeZ && kinds[i + 1] == oxidizableKind) ||
                    (y > 0 && kinds[i - sizeZ] == oxidizableKind) ||
                    (y + 1 < sizeY && kinds[i + sizeZ] == oxidizableKind) ||
                    (kindsBelow && kindsBelow[i] == oxidizableKind) ||
                    (kindsAbove && kindsAbove[i] == oxidizableKind))
                    front.insert(cell);
                break;
            default:
                voxel.setFixed(true);
                voxel.setDistance(t, t, t);
                break;
            }
        }
}

void SimpleSiOxidation::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    // Whether a free oxidizable cell joins the front depends on whether its
    // neighbours have an empty neighbour: the kinds of the planes x - 2 to
    // x + 2 around the plane x being set. The scan keeps the kinds of four
    // planes and the seeds of three in rings, so every cell's material is
    // read about once.
    const std::size_t plane = static_cast<std::size_t>(sizeY) * sizeZ;
    std::vector<std::uint8_t>& kindRing = kindRings[slab];
    std::vector<std::uint8_t>& seedRing = seedRings[slab];
    kindRing.resize(4 * plane);
    seedRing.resize(3 * plane);
    const auto kindsOf = [&](long p) -> std::uint8_t* {
        return p < 0 || p >= static_cast<long>(sizeX) ? nullptr : kindRing.data() + (p % 4) * plane;
    };
    const auto seedsOf = [&](long p) -> std::uint8_t* {
        return p < 0 || p >= static_cast<long>(sizeX) ? nullptr : seedRing.data() + (p % 3) * plane;
    };
    const long first = static_cast<long>(x0);
    for (long p = first - 2; p <= first + 1; ++p)
        if (std::uint8_t* kinds = kindsOf(p))
            fillKinds(static_cast<unsigned>(p), kinds);
    for (long p = first - 1; p <= first; ++p)
        if (std::uint8_t* seeds = seedsOf(p))
            fillSeeds(kindsOf(p - 1), kindsOf(p), kindsOf(p + 1), seeds);
    for (long x = first; x < static_cast<long>(x1); ++x) {
        if (std::uint8_t* kinds = kindsOf(x + 2))
            fillKinds(static_cast<unsigned>(x + 2), kinds);
        if (std::uint8_t* seeds = seedsOf(x + 1))
            fillSeeds(kindsOf(x), kindsOf(x + 1), kindsOf(x + 2), seeds);
        initPlane(static_cast<unsigned>(x), kindsOf(x - 1), kindsOf(x), kindsOf(x + 1),
                  seedsOf(x - 1), seedsOf(x), seedsOf(x + 1),
                  unitAt(static_cast<unsigned>(x)).front);
    }
}

void SimpleSiOxidation::processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                    unsigned slab)
{
    const Model::Automaton::Voxel& voxel = voxels[cell];
    if (voxel.isFixed())
        return;
    // A free cell that is not empty is oxidizable. Only distances move in
    // the steps; the final pass turns cells into oxide.
    const unsigned id = voxel.getMaterialId();
    relaxDistance(cell, id == 0 ? outerLimitSquared : innerLimitSquared, id, x0, x1, newFront,
                  slab);
}

void SimpleSiOxidation::run(unsigned steps)
{
    if (sizeX == 0 || sizeY == 0 || sizeZ == 0)
        return;
    const std::vector<SlabBounds>& slabs = getSlabBounds();
    Model::Automaton::VoxelLock cells(*volume);
    voxels = cells.get();
    passes->run(slabs, [this](unsigned x0, unsigned x1, unsigned k) {
        prepareUnits(k);
        initSlab(x0, x1, k);
        adoptFront(k);
    });
    // One pass per step (see relaxUnit), then one that writes the last
    // step's changes. A step runs while the one before pushed cells.
    stepsDone = 0;
    while (stepsDone < steps && (stepsDone == 0 ? hasFront() : hasPushes())) {
        resetCursors();
        passes->run(slabs,
                    [this](unsigned x0, unsigned x1, unsigned k) { processSlab(x0, x1, k); });
        ++stepsDone;
    }
    resetCursors();
    passes->run(slabs, [this](unsigned x0, unsigned x1, unsigned k) { completeSlab(x0, x1, k); });
    passes->run(slabs, [this](unsigned x0, unsigned x1, unsigned k) { finalizeSlab(x0, x1, k); });
    voxels = nullptr;
}

void SimpleSiOxidation::prepareUnits(unsigned slab)
{
    // Each front and next front over the unit's planes, the hand-offs over
    // the plane beyond either end; set up by the slab's own task, which
    // touches their memory first.
    const unsigned planeSize = sizeY * sizeZ;
    for (unsigned u = cursors[slab].first; u < cursors[slab].end; ++u) {
        Unit& unit = units[u];
        unit.front.setPlanes(unit.x0, unit.x1, planeSize);
        unit.next.setPlanes(unit.x0, unit.x1, planeSize);
        for (int parity = 0; parity < 2; ++parity) {
            unit.toPrevious[parity].setPlanes(unit.x0 > 0 ? unit.x0 - 1 : 0, unit.x0, planeSize);
            unit.toNext[parity].setPlanes(unit.x1, unit.x1 < sizeX ? unit.x1 + 1 : unit.x1,
                                          planeSize);
            unit.changes[parity].clear();
        }
    }
}

void SimpleSiOxidation::adoptFront(unsigned slab)
{
    // initSlab fills the units' fronts itself; the base's pass over the cells
    // (initCell) fills the slab's front, whose cells go to their units here.
    CellIndexSet& front = fronts[slab];
    if (!front.empty()) {
        front.seal();
        const unsigned planeSize = sizeY * sizeZ;
        for (unsigned cell : front)
            unitAt(cell / planeSize).front.insert(cell);
        front.clear();
    }
    for (unsigned u = cursors[slab].first; u < cursors[slab].end; ++u)
        units[u].front.seal();
}

void SimpleSiOxidation::resetCursors()
{
    for (std::size_t k = 0; k < getSlabBounds().size(); ++k)
        cursors[k].next.store(cursors[k].first, std::memory_order_relaxed);
}

bool SimpleSiOxidation::hasFront() const
{
    for (const Unit& unit : units)
        if (!unit.front.empty())
            return true;
    return false;
}

bool SimpleSiOxidation::hasPushes() const
{
    const unsigned done = (stepsDone - 1) & 1u;
    for (const Unit& unit : units)
        if (!unit.next.empty() || !unit.toPrevious[done].empty() || !unit.toNext[done].empty())
            return true;
    return false;
}

template <typename Work> void SimpleSiOxidation::takeUnits(unsigned slab, const Work& work)
{
    const unsigned slabCount = static_cast<unsigned>(getSlabBounds().size());
    for (unsigned i = 0; i < slabCount; ++i) {
        UnitCursor& cursor = cursors[(slab + i) % slabCount];
        for (;;) {
            const unsigned u = cursor.next.fetch_add(1, std::memory_order_relaxed);
            if (u >= cursor.end)
                break;
            work(u);
        }
    }
}

void SimpleSiOxidation::processSlab(unsigned, unsigned, unsigned slab)
{
    takeUnits(slab, [this](unsigned u) {
        if (stepsDone > 0)
            completeUnit(u);
        relaxUnit(u);
    });
}

void SimpleSiOxidation::completeSlab(unsigned, unsigned, unsigned slab)
{
    if (stepsDone == 0)
        return;
    // The last step's changes; no step follows, so its pushes go unused.
    const unsigned done = (stepsDone - 1) & 1u;
    takeUnits(slab, [this, done](unsigned u) { writeChanges(units[u].changes[done]); });
}

namespace {

// Fetches the records from at - 2 to at + 2, the cells a relaxation next to
// `at` along z reads: 140 bytes, so four fetches at most 64 bytes apart reach
// every line they touch. A fetch needs no bounds: one beyond the array does
// nothing.
inline void fetchAround(const Model::Automaton::Voxel* at)
{
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(at - 2);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(at + 3) - 1;
    __builtin_prefetch(reinterpret_cast<const void*>(first));
    __builtin_prefetch(reinterpret_cast<const void*>(first + 63));
    __builtin_prefetch(reinterpret_cast<const void*>(first + 127));
    __builtin_prefetch(reinterpret_cast<const void*>(last));
}

} // namespace

void SimpleSiOxidation::writeChanges(const StepChangeList& list)
{
    for (const StepChange& change : list)
        voxels[change.cell].setDistance(change.distance[0], change.distance[1], change.distance[2]);
}

void SimpleSiOxidation::completeUnit(unsigned u)
{
    // The step before this pass: the hand-offs the units on either side
    // pushed into this one, and the unit's own changes.
    const unsigned done = (stepsDone - 1) & 1u;
    Unit& unit = units[u];
    if (u > 0)
        for (unsigned cell : units[u - 1].toNext[done])
            unit.next.insert(cell);
    if (u + 1 < units.size())
        for (unsigned cell : units[u + 1].toPrevious[done])
            unit.next.insert(cell);
    writeChanges(unit.changes[done]);
    unit.next.seal();
    std::swap(unit.front, unit.next);
}

void SimpleSiOxidation::relaxUnit(unsigned u)
{
    // Every unit writes the changes of the step before at the start of this
    // pass (completeUnit), so the planes next to this unit, which belong to
    // the units on either side, may or may not hold them yet. Their cells are
    // read through those units' change lists of that step, which nothing
    // writes during this pass: a cell with a change there gets the change's
    // vector, and every other cell of those planes stays as it is.
    Unit& unit = units[u];
    const unsigned parity = stepsDone & 1u;
    const unsigned done = parity ^ 1u;
    unit.next.clear();
    unit.toPrevious[parity].clear();
    unit.toNext[parity].clear();
    unit.changes[parity].clear();
    const std::size_t planeSize = static_cast<std::size_t>(sizeY) * sizeZ;
    // The unit below: its last plane's changes, at the end of its list; the
    // unit above: its first plane's, at the start of its list.
    ChangeWalk below;
    if (u > 0) {
        const StepChangeList& list = units[u - 1].changes[done];
        const unsigned firstCell = static_cast<unsigned>((unit.x0 - 1) * planeSize);
        const auto from = std::lower_bound(
            list.begin(), list.end(), firstCell,
            [](const StepChange& change, unsigned cell) { return change.cell < cell; });
        below = ChangeWalk(list.data() + (from - list.begin()), list.data() + list.size());
    }
    ChangeWalk above;
    if (u + 1 < units.size()) {
        const StepChangeList& list = units[u + 1].changes[done];
        above = ChangeWalk(list.data(), list.data() + list.size());
    }

    // Only the cells of a first plane with a unit below and of a last plane
    // with a unit above read through the lists.
    const unsigned interiorFrom =
        static_cast<unsigned>((u > 0 ? unit.x0 + 1 : unit.x0) * planeSize);
    const unsigned interiorTo =
        static_cast<unsigned>((u + 1 < units.size() ? unit.x1 - 1 : unit.x1) * planeSize);
    const unsigned* const cells = unit.front.begin();
    const std::size_t count = unit.front.size();
    const std::ptrdiff_t row = sizeZ;
    const std::ptrdiff_t plane = static_cast<std::ptrdiff_t>(planeSize);
    for (std::size_t i = 0; i < count; ++i) {
        // Front cells lie far apart; fetch a later cell's neighbourhood while
        // this one is worked on (a fetch beyond the array does nothing).
        if (i + prefetchAhead < count) {
            const Model::Automaton::Voxel* const at = voxels + cells[i + prefetchAhead];
            fetchAround(at);
            fetchAround(at - row);
            fetchAround(at + row);
            fetchAround(at - plane);
            fetchAround(at + plane);
        }
        const unsigned cell = cells[i];
        if (cell >= interiorFrom && cell < interiorTo)
            relaxFrontCell<false>(cell, unit, parity, below, above);
        else
            relaxFrontCell<true>(cell, unit, parity, below, above);
    }
}

template <bool nextToUnits>
void SimpleSiOxidation::relaxFrontCell(unsigned cell, Unit& unit, unsigned parity,
                                       ChangeWalk& below, ChangeWalk& above) const
{
    const Model::Automaton::Voxel& own = voxels[cell];
    if (own.isFixed())
        return;
    // A free cell that is not empty is oxidizable.
    const unsigned id = own.getMaterialId();
    const float limitSquared = id == 0 ? outerLimitSquared : innerLimitSquared;
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    bool inside[6];
    unsigned index[6];
    getFaceNeighbours(cell, x, y, z, inside, index);

    const float ox = own.getDistanceX();
    const float oy = own.getDistanceY();
    const float oz = own.getDistanceZ();
    float best = (ox * ox + oy * oy) + oz * oz;
    bool taken = false;
    float bx = 0, by = 0, bz = 0;
    // The neighbour order z-1, z+1, y-1, y+1, x-1, x+1; strictly shorter,
    // so the first of equally short candidates wins and a NaN never does.
    for (int k = 0; k < 6; ++k) {
        if (!inside[k])
            continue;
        const float* changed = nullptr;
        if (nextToUnits) {
            if (k == 4 && x == unit.x0)
                changed = below.find(index[k]);
            else if (k == 5 && x + 1 == unit.x1)
                changed = above.find(index[k]);
        }
        const Model::Automaton::Voxel& n = voxels[index[k]];
        const float cx = (changed ? changed[0] : n.getDistanceX()) + neighbourOffsets[k][0];
        const float cy = (changed ? changed[1] : n.getDistanceY()) + neighbourOffsets[k][1];
        const float cz = (changed ? changed[2] : n.getDistanceZ()) + neighbourOffsets[k][2];
        const float length = (cx * cx + cy * cy) + cz * cz;
        if (best > length && length <= limitSquared) {
            best = length;
            bx = cx;
            by = cy;
            bz = cz;
            taken = true;
        }
    }
    if (!taken)
        return;
    unit.changes[parity].push_back(StepChange{cell, {bx, by, bz}});
    // Every empty or oxidizable neighbour, fixed or not, as pushNeighbours
    // does; only the x steps can leave the unit. Materials do not change
    // during the steps, so reading them across units is safe.
    for (int k = 0; k < 6; ++k) {
        if (!inside[k])
            continue;
        const unsigned neighbourId = voxels[index[k]].getMaterialId();
        if (neighbourId != 0 && !isOxidizable(neighbourId))
            continue;
        CellIndexSet& target = k == 4 && x - 1 < unit.x0    ? unit.toPrevious[parity]
                               : k == 5 && x + 1 >= unit.x1 ? unit.toNext[parity]
                                                            : unit.next;
        target.insert(index[k]);
    }
}

void SimpleSiOxidation::finalizeSlab(unsigned x0, unsigned x1, unsigned)
{
    const std::size_t plane = static_cast<std::size_t>(sizeY) * sizeZ;
    Model::Automaton::Voxel* const end = voxels + x1 * plane;
    for (Model::Automaton::Voxel* voxel = voxels + x0 * plane; voxel < end; ++voxel)
        finalizeAt(*voxel);
}

void SimpleSiOxidation::finalizeCell(unsigned cell, unsigned)
{
    finalizeAt(voxels[cell]);
}

} // namespace Operations
} // namespace Core
