/*
 * Fills the silicon of a volume with unit cells turned about z, bonds them and records which
 * silicon atoms start with fewer than four partners. The build goes in passes that depend on each
 * other: cells are made and their atoms classified, atom counts and classes of the volume cells
 * are written, the cells are merged into one map and a list in key order, and that list is linked
 * and marked. Tasks of one pass write to separate chunks, slabs or keys. The voxel pointer is set
 * only while the volume is locked.
 */
#include "Model/Automaton/silattice.h"

#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Automaton/voxellock.h"

#include "Util/slabpassrunner.h"

#include <QThreadPool>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>

namespace Model {
namespace Automaton {

namespace {

// The two material ids with a meaning of their own here; a volume cell of any other material makes
// its atoms fixed.
constexpr unsigned siliconId = 1;
constexpr unsigned emptyId = 0;
constexpr float turnAboutZ = 45.0f;

} // namespace

SiLattice::SiLattice(TotalVolume* volume)
    : volume(volume), sizeX(volume->getSizeX()), sizeY(volume->getSizeY()),
      sizeZ(volume->getSizeZ()), position(volume->getPosition()), origin{0, 0, 0}, voxels(nullptr)
{
    // Single precision on purpose: 7 / 1.4f is exactly 5 in float, 5.00000007
    // in double.
    const float a = SiCellGeometry::latticeConstant;
    // The turned square needs a side of (sizeX + sizeY) / sqrt(2) to cover the footprint, which is
    // divided by the cell edge. A footprint of 20 x 20 gives 40 / 1.98 = 20.2, so 21 cells along i
    // and along j.
    const float diagonal = std::sqrt(2.0f) * a;
    ni = static_cast<int>(std::ceil(static_cast<float>(sizeX + sizeY) / diagonal));
    nj = ni;
    nk = static_cast<int>(std::ceil(static_cast<float>(sizeZ) / a));
}

SiLattice::~SiLattice() = default;

// What one task of the build makes: its unit cells in key order and, per
// slab of volume cells, the cell of every silicon atom it placed there, so
// that each slab's counts are written by one task only.
struct SiLattice::Chunk
{
    // Map nodes made on the task's thread, moved into the lattice's map.
    CellMap made;
    // A volume cell is listed once per silicon atom in it, so repeated entries are meant and add
    // up to its count.
    std::vector<std::vector<std::uint32_t>> counted;
    const std::vector<unsigned>* slabOfX = nullptr;
    // Per key: the atoms not absent, and those in silicon cells.
    std::vector<std::uint8_t>* present = nullptr;
    // Bit n of a byte stands for site n. All chunks share these two tables, but each key belongs
    // to one chunk, so no two tasks write the same byte.
    std::vector<std::uint8_t>* inSilicon = nullptr;
};

// Tells where the partner of a slot sits: the step to its cell and its site there. The table is
// read from cells linked by SiCell::link, so it follows any change to the bond pattern.
const SiLattice::PartnerPlace& SiLattice::getPartnerPlace(int site, unsigned slot)
{
    using Table = std::array<std::array<PartnerPlace, SiAtom::slotCount>, SiCell::atomsPerCell>;
    // Read off a block of 3 x 3 x 3 unit cells linked as a lattice links
    // them, at its middle cell.
    static const Table table = [] {
        const SiPoint zero = {0, 0, 0};
        std::vector<std::unique_ptr<SiCell>> block;
        for (int n = 0; n < 27; ++n)
            block.emplace_back(new SiCell(zero));
        auto at = [&block](int i, int j, int k) { return block[(i * 3 + j) * 3 + k].get(); };
        const struct
        {
            int code, di, dj, dk;
        } forward[] = {{SiCell::directionI, 1, 0, 0},  {SiCell::directionK, 0, 0, 1},
                       {SiCell::directionIK, 1, 0, 1}, {SiCell::directionIJ, 1, 1, 0},
                       {SiCell::directionJK, 0, 1, 1}, {SiCell::directionJ, 0, 1, 0}};
        // Cells link forward only. The middle cell's backward bonds are therefore made when its
        // lower neighbours are visited, and the table is read after the whole block is linked.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    for (const auto& f : forward)
                        if (i + f.di < 3 && j + f.dj < 3 && k + f.dk < 3)
                            at(i, j, k)->link(*at(i + f.di, j + f.dj, k + f.dk), f.code);
        Table result{};
        const SiCell* middle = at(1, 1, 1);
        for (int site = 0; site < SiCell::atomsPerCell; ++site)
            for (unsigned k = 0; k < SiAtom::slotCount; ++k) {
                const SiAtom* partner = middle->getAtom(site)->getBond(k);
                // Undoes the block index n = (i * 3 + j) * 3 + k and subtracts the middle's 1.
                // Slot 2 of site 7 leads to site 1 of block cell 14, which gives the step 0, 0, 1.
                for (int n = 0; n < 27 && partner; ++n) {
                    const int index = block[n]->getSiteIndex(partner);
                    if (index >= 0)
                        result[site][k] = {n / 9 - 1, (n / 3) % 3 - 1, n % 3 - 1, index};
                }
            }
        return result;
    }();
    return table[static_cast<unsigned>(site)][slot];
}

void SiLattice::build()
{
    // The list holds bare pointers to cells the map owns, so both are emptied together.
    virtualAtoms.clear();
    cells.clear();
    cellList.clear();
    etchRecord = EtchRecord();

    // The turned square of ni x nj cells has its lowest corner here; its two
    // lower edges pass through the volume's front corners.
    const float half = static_cast<float>(sizeX) * 0.5f;
    origin = {static_cast<float>(position.x) + half, static_cast<float>(position.y) - half,
              static_cast<float>(position.z)};
    // Starts from unturned points, or a second build would turn the sites by 90 degrees while the
    // cell origins get 45.
    geometry = SiCellGeometry();
    geometry.rotate(0, 0, turnAboutZ);
    // Makes the partner table now, so that the marking tasks find it ready instead of waiting for
    // the first of them to build it.
    getPartnerPlace(0, 0);

    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    const int threads = std::max(1, poolThreads);
    const std::size_t keyCount =
        ni > 0 && nj > 0 && nk > 0 ? std::size_t(ni) * std::size_t(nj) * std::size_t(nk) : 0;
    // Indexed by cell key. A byte left at 0 also stands for a cell that was never made, which
    // markShortAtoms relies on.
    std::vector<std::uint8_t> present(keyCount, 0);
    std::vector<std::uint8_t> inSilicon(keyCount, 0);

    // The unit cells are made in runs of whole i layers, several per
    // thread since the layers across the middle of the turned square hold
    // the most cells; the counts and classes of the volume cells then in the
    // x slabs of the automata.
    const std::vector<Util::SlabPassRunner::SlabBounds> voxelSlabs =
        Util::SlabPassRunner::computeSlabBounds(sizeX, threads);
    std::vector<unsigned> slabOfX(sizeX);
    for (unsigned s = 0; s < voxelSlabs.size(); ++s)
        for (unsigned x = voxelSlabs[s].first; x < voxelSlabs[s].second; ++x)
            slabOfX[x] = s;
    const unsigned layers = static_cast<unsigned>(std::max(0, ni));
    // With 4 threads and 21 layers this gives min(21, 32) = 21 chunks of one layer each. The lower
    // limit of 1 keeps the divisions below valid when there are no layers.
    const unsigned chunkCount =
        std::max(1u, std::min(layers, threads == 1 ? 1u : static_cast<unsigned>(threads) * 8));
    std::vector<Util::SlabPassRunner::SlabBounds> chunkBounds;
    // Each chunk ends where the next begins, so no layer is lost or made twice: 50 layers in 32
    // chunks start 0 to 1, 1 to 3.
    for (unsigned c = 0; c < chunkCount; ++c)
        chunkBounds.emplace_back(layers * c / chunkCount, layers * (c + 1) / chunkCount);
    std::vector<Chunk> chunks(chunkCount);
    for (Chunk& chunk : chunks) {
        chunk.counted.resize(voxelSlabs.size());
        chunk.slabOfX = &slabOfX;
        chunk.present = &present;
        chunk.inSilicon = &inSilicon;
    }
    Util::SlabPassRunner runner(
        std::max<unsigned>(chunkCount, static_cast<unsigned>(voxelSlabs.size())));

    const std::size_t cellCount = volume->getCellCount();
    etchRecord.cellClasses.resize(cellCount);
    {
        VoxelLock lock(*volume);
        voxels = lock.get();
        runner.run(chunkBounds, [&](unsigned i0, unsigned i1, unsigned c) {
            makeCells(static_cast<int>(i0), static_cast<int>(i1), chunks[c]);
        });
        const std::size_t plane = std::size_t(sizeY) * sizeZ;
        std::uint8_t* classes = etchRecord.cellClasses.data();
        // Runs after all chunks are complete, since a slab collects its entries from every chunk.
        // Its lists name only volume cells inside the slab, so the zeroing and the counting of one
        // cell stay within one task.
        runner.run(voxelSlabs, [&](unsigned x0, unsigned x1, unsigned s) {
            for (std::size_t c = x0 * plane; c < x1 * plane; ++c) {
                voxels[c].setAtomCount(0);
                classes[c] = classOf(voxels[c].getMaterialId());
            }
            for (const Chunk& chunk : chunks)
                for (std::uint32_t c : chunk.counted[s])
                    voxels[c].setAtomCount(voxels[c].getAtomCount() + 1);
        });
        // The pointer must not be used once the lock is gone.
        voxels = nullptr;
    }

    std::size_t made = 0;
    for (const Chunk& chunk : chunks)
        made += chunk.made.size();
    cellList.reserve(made);
    // Chunks cover rising i layers and keys rise with i, then j, then k. Taking the chunks in
    // order therefore leaves cellList sorted by key, as the searches in linkCells require, and
    // makes the end of the map the right hint.
    for (Chunk& chunk : chunks) {
        for (auto node = chunk.made.begin(); node != chunk.made.end();) {
            cellList.emplace_back(node->first, node->second.get());
            // The next node is fetched first because extract takes the current one out of the
            // chunk's map. The cell itself does not move, so the pointer just listed stays valid.
            const auto next = std::next(node);
            cells.insert(cells.end(), chunk.made.extract(node));
            node = next;
        }
        chunk = Chunk();
    }

    // Linking and marking touch only lattice objects. Every bond fills two
    // slots no other bond fills, so runs of cells link side by side.
    etchRecord.takingPart.assign(keyCount, 0);
    // At least 64 cells go to each run when there is more than one: 1000 cells on 4 threads give
    // min(15, 16) = 15 runs. An empty lattice gets one empty run.
    const std::size_t runs = std::max<std::size_t>(
        1, std::min<std::size_t>(made / 64, static_cast<std::size_t>(threads) * 4));
    std::vector<Util::SlabPassRunner::SlabBounds> cellRuns;
    for (std::size_t r = 0; r < runs; ++r)
        cellRuns.emplace_back(static_cast<unsigned>(made * r / runs),
                              static_cast<unsigned>(made * (r + 1) / runs));
    Util::SlabPassRunner linker(static_cast<unsigned>(runs));
    // Marking reads the bit tables and not the bonds, because bonds to cells of another run may
    // not be made yet.
    linker.run(cellRuns, [&](unsigned first, unsigned last, unsigned) {
        linkCells(first, last);
        markShortAtoms(first, last, present, inSilicon);
    });
}

void SiLattice::makeCells(int i0, int i1, Chunk& chunk)
{
    const float a = SiCellGeometry::latticeConstant;
    // A cell's sites lie within 1 of its origin along x and within 2 along
    // y; a cell whose origin lies 3 length units (or cell sizes, when
    // larger) off the volume's footprint cannot touch silicon.
    const float left =
        static_cast<float>(position.x) - 3.0f * std::max(1.0f, volume->getCellSizeX());
    const float right = static_cast<float>(position.x) +
                        static_cast<float>(sizeX) * volume->getCellSizeX() +
                        3.0f * std::max(1.0f, volume->getCellSizeX());
    const float front =
        static_cast<float>(position.y) - 3.0f * std::max(1.0f, volume->getCellSizeY());
    const float back = static_cast<float>(position.y) +
                       static_cast<float>(sizeY) * volume->getCellSizeY() +
                       3.0f * std::max(1.0f, volume->getCellSizeY());
    // Must be the same turn as that of the geometry, so that neighbouring cells meet at their
    // sites.
    const SiCellGeometry::Turn turn(0, 0, turnAboutZ);
    for (int i = i0; i < i1; ++i)
        for (int j = 0; j < nj; ++j)
            for (int k = 0; k < nk; ++k) {
                // After the turn a step in i goes by about (0.99, 0.99) and a step in j by (-0.99,
                // 0.99), so the square grows backwards from its lowest corner.
                SiPoint cellOrigin = {static_cast<float>(i) * a, static_cast<float>(j) * a,
                                      static_cast<float>(k) * a};
                SiCellGeometry::rotatePoint(cellOrigin, turn);
                cellOrigin = {cellOrigin[0] + origin[0], cellOrigin[1] + origin[1],
                              cellOrigin[2] + origin[2]};
                if (cellOrigin[0] < left || cellOrigin[0] > right || cellOrigin[1] < front ||
                    cellOrigin[1] > back)
                    continue;
                // The turned square is twice the footprint, so many
                // candidates touch no silicon; check before allocating.
                if (!touchesSilicon(cellOrigin))
                    continue;
                boost::shared_ptr<SiCell> cell = boost::make_shared<SiCell>(cellOrigin);
                if (!classifyAtoms(*cell, chunk))
                    continue;
                const int key = getCellKey(i, j, k);
                // Fixed atoms count as present but not as silicon: with sites 0 and 3 silicon,
                // site 1 fixed and the rest absent, the bytes are 11 and 9.
                std::uint8_t presentBits = 0, siliconBits = 0;
                for (int site = 0; site < SiCell::atomsPerCell; ++site) {
                    const SiAtom& atom = *cell->getAtom(site);
                    if (atom.getState() != SiAtom::stateAbsent)
                        presentBits |= std::uint8_t(1u << site);
                    if (atom.getState() == SiAtom::stateSilicon)
                        siliconBits |= std::uint8_t(1u << site);
                }
                (*chunk.present)[static_cast<std::size_t>(key)] = presentBits;
                (*chunk.inSilicon)[static_cast<std::size_t>(key)] = siliconBits;
                // Keys rise within a chunk, so the end is the right place to insert without a
                // search.
                chunk.made.emplace_hint(chunk.made.end(), key, std::move(cell));
            }
}

// Gives the index of the volume cell a point lies in, or -1 outside. The upper faces count as
// outside. For a volume of 20 x 20 x 7 cells, the cell 1, 2, 3 has index (1 * 20 + 2) * 7 + 3 =
// 157.
int SiLattice::getVoxelIndexAt(const SiPoint& point) const
{
    const float qx = (point[0] - static_cast<float>(position.x)) / volume->getCellSizeX();
    const float qy = (point[1] - static_cast<float>(position.y)) / volume->getCellSizeY();
    const float qz = (point[2] - static_cast<float>(position.z)) / volume->getCellSizeZ();
    // The negated test also turns away coordinates that are not numbers, so the casts below see
    // only values in range.
    if (!(qx >= 0.0f && qx < static_cast<float>(sizeX) && qy >= 0.0f &&
          qy < static_cast<float>(sizeY) && qz >= 0.0f && qz < static_cast<float>(sizeZ)))
        return -1;
    const unsigned x = static_cast<unsigned>(qx);
    const unsigned y = static_cast<unsigned>(qy);
    const unsigned z = static_cast<unsigned>(qz);
    return static_cast<int>((x * sizeY + y) * sizeZ + z);
}

bool SiLattice::touchesSilicon(const SiPoint& cellOrigin) const
{
    for (int site = 0; site < SiCell::atomsPerCell; ++site) {
        const SiPoint& offset = geometry.getPoint(site);
        const int index = getVoxelIndexAt(
            {cellOrigin[0] + offset[0], cellOrigin[1] + offset[1], cellOrigin[2] + offset[2]});
        if (index >= 0 && voxels[index].getMaterialId() == siliconId)
            return true;
    }
    return false;
}

// Sets every atom's state from the material it lies in and reports whether any is silicon. Atoms
// outside the volume become absent and keep voxel index -1, while absent atoms in empty cells do
// get an index. Only silicon atoms are entered for counting, so a cell turned down here leaves
// nothing behind in the chunk.
bool SiLattice::classifyAtoms(SiCell& cell, Chunk& chunk)
{
    bool anySilicon = false;
    for (int site = 0; site < SiCell::atomsPerCell; ++site) {
        SiAtom& atom = *cell.getAtom(site);
        SiPoint p;
        geometry.getAtomPosition(atom, p);
        const int index = getVoxelIndexAt(p);
        if (index < 0) {
            atom.setState(SiAtom::stateAbsent);
            continue;
        }
        atom.setVoxelIndex(index);
        Voxel& voxel = voxels[index];
        const unsigned material = voxel.getMaterialId();
        if (material == siliconId) {
            atom.setState(SiAtom::stateSilicon);
            // Recovers x from the index, as 157 / 140 = 1 in a volume of 20 x 20 x 7, to find the
            // slab that will count this atom.
            const unsigned x = static_cast<unsigned>(index) / (sizeY * sizeZ);
            chunk.counted[(*chunk.slabOfX)[x]].push_back(static_cast<std::uint32_t>(index));
            anySilicon = true;
        } else if (material == emptyId) {
            atom.setState(SiAtom::stateAbsent);
        } else {
            atom.setState(SiAtom::stateFixed);
        }
    }
    return anySilicon;
}

// Key of the forward neighbour, or 0 for none. 0 can serve as that mark because it is the key of
// cell 0, 0, 0, which is no cell's forward neighbour.
int SiLattice::getNeighbourCellKey(int i, int j, int k, int direction) const
{
    int di = 0, dj = 0, dk = 0;
    switch (direction) {
    case SiCell::directionI:
        di = 1;
        break;
    case SiCell::directionK:
        dk = 1;
        break;
    case SiCell::directionIK:
        di = 1;
        dk = 1;
        break;
    case SiCell::directionIJ:
        di = 1;
        dj = 1;
        break;
    case SiCell::directionJK:
        dj = 1;
        dk = 1;
        break;
    case SiCell::directionJ:
        dj = 1;
        break;
    default:
        return 0;
    }
    if ((di && i >= ni - 1) || (dj && j >= nj - 1) || (dk && k >= nk - 1))
        return 0;
    return getCellKey(i + di, j + dj, k + dk);
}

void SiLattice::linkCells(std::size_t first, std::size_t last)
{
    // The offsets below follow this order of directions; changing one means changing the other.
    static constexpr int order[] = {SiCell::directionJ,  SiCell::directionI,  SiCell::directionK,
                                    SiCell::directionIJ, SiCell::directionIK, SiCell::directionJK};
    constexpr int directionCount = sizeof(order) / sizeof(order[0]);
    // Guards the divisions by nk and nj and the access to the first list entry.
    if (nj <= 0 || nk <= 0 || first >= last)
        return;
    // A neighbour's key is this cell's key plus a fixed offset per direction,
    // so one cursor per direction walks the list forward once instead of a
    // search per cell and direction.
    const int offsets[directionCount] = {nk, nk * nj, 1, nk * nj + nk, nk * nj + 1, nk + 1};
    auto byKey = [](const std::pair<int, SiCell*>& entry, int key) { return entry.first < key; };
    CellList::const_iterator cursors[directionCount];
    // Each run sets its own cursors by search. Keys rise along the list and so do the neighbours'
    // keys in one direction, so a cursor never has to go back.
    for (int d = 0; d < directionCount; ++d)
        cursors[d] = std::lower_bound(cellList.begin(), cellList.end(),
                                      cellList[first].first + offsets[d], byKey);
    for (std::size_t n = first; n < last; ++n) {
        // Undoes the key: with nj = 21 and nk = 5, key 117 gives k = 2, j = 23 % 21 = 2 and i =
        // 117 / 105 = 1.
        const int key = cellList[n].first;
        const int k = key % nk;
        const int j = (key / nk) % nj;
        const int i = key / (nk * nj);
        for (int d = 0; d < directionCount; ++d) {
            // The border check is needed although the offsets are fixed: at the last k, key + 1 is
            // a stored cell's key in the next row, not a neighbour.
            const int neighbourKey = getNeighbourCellKey(i, j, k, order[d]);
            if (neighbourKey == 0)
                continue;
            CellList::const_iterator& cursor = cursors[d];
            while (cursor != cellList.end() && cursor->first < neighbourKey)
                ++cursor;
            // When the neighbour was not made, the cursor rests on a larger key and the slots on
            // that side stay empty.
            if (cursor != cellList.end() && cursor->first == neighbourKey)
                cellList[n].second->link(*cursor->second, order[d]);
        }
    }
}

void SiLattice::markShortAtoms(std::size_t first, std::size_t last,
                               const std::vector<std::uint8_t>& present,
                               const std::vector<std::uint8_t>& inSilicon)
{
    // An atom's bond count is the number of its slots whose partner cell is
    // stored (and so linked) and whose partner is not absent.
    for (std::size_t n = first; n < last; ++n) {
        const int key = cellList[n].first;
        // Only silicon atoms can be marked; fixed ones are passed over.
        const std::uint8_t silicon = inSilicon[static_cast<std::size_t>(key)];
        if (!silicon)
            continue;
        const int k = key % nk;
        const int j = (key / nk) % nj;
        const int i = key / (nk * nj);
        std::uint8_t shortOfBonds = 0;
        for (int site = 0; site < SiCell::atomsPerCell; ++site) {
            if (!(silicon & (1u << site)))
                continue;
            for (unsigned slot = 0; slot < SiAtom::slotCount; ++slot) {
                const PartnerPlace& p = getPartnerPlace(site, slot);
                const int pi = i + p.di, pj = j + p.dj, pk = k + p.dk;
                const bool inside = pi >= 0 && pi < ni && pj >= 0 && pj < nj && pk >= 0 && pk < nk;
                // A place off the lattice, a cell never made and an absent atom all count as a
                // missing partner. One is enough to mark the atom, so the other slots need no
                // look.
                if (!inside ||
                    !(present[static_cast<std::size_t>(getCellKey(pi, pj, pk))] & (1u << p.site))) {
                    shortOfBonds |= std::uint8_t(1u << site);
                    break;
                }
            }
        }
        etchRecord.takingPart[static_cast<std::size_t>(key)] = shortOfBonds;
    }
}

} // namespace Automaton
} // namespace Model
