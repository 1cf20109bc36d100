#include "Core/Operations/latticewetetchbase.h"

#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Util/slabpassrunner.h"

#include <QMutexLocker>
#include <QThreadPool>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <list>
#include <type_traits>

namespace Core {
namespace Operations {

namespace {

constexpr unsigned emptyId = 0;
constexpr unsigned siliconId = 1;

using Model::Automaton::SiAtom;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The atoms of a list lie scattered over the heap and every look at one
// reads its partners: asks for the atom some places ahead, and for the
// partners of one nearer, while the current one is judged.
template <typename Places> inline void prefetchAhead(const Places& places, std::size_t n)
{
    constexpr std::size_t atomDistance = 16;
    constexpr std::size_t partnerDistance = 8;
    if (n + atomDistance < places.size())
        __builtin_prefetch(places[n + atomDistance].atom);
    if (n + partnerDistance < places.size()) {
        const SiAtom* ahead = places[n + partnerDistance].atom;
        for (unsigned k = 0; k < SiAtom::slotCount; ++k)
            if (const SiAtom* partner = ahead->getBond(k))
                __builtin_prefetch(partner);
    }
}

template <typename Place> void sortUnique(std::vector<Place>& atoms)
{
    std::sort(atoms.begin(), atoms.end());
    atoms.erase(std::unique(atoms.begin(), atoms.end()), atoms.end());
}

// Memory for one slab's virtual atoms, handed out from blocks instead of
// one heap allocation each. Every atom's control block holds an allocator,
// and so a reference; the blocks go when the last atom of the slab's run
// has gone. Each atom is still destroyed, and lets go of its partner, on
// its own when its last owner lets go of it.
class AtomArena
{
public:
    void* allocate(std::size_t bytes)
    {
        bytes = (bytes + alignment - 1) / alignment * alignment;
        if (blocks.empty() || used + bytes > blockBytes) {
            blocks.emplace_back(new Storage[std::max(blockBytes, bytes) / alignment]);
            used = 0;
        }
        void* memory = reinterpret_cast<char*>(blocks.back().get()) + used;
        used += bytes;
        return memory;
    }
    void hold() { users.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        if (users.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    static constexpr std::size_t alignment = alignof(std::max_align_t);
    static constexpr std::size_t blockBytes = std::size_t(1) << 16;
    using Storage = typename std::aligned_storage<alignment, alignment>::type;
    std::vector<std::unique_ptr<Storage[]>> blocks;
    std::size_t used = 0;
    std::atomic<std::size_t> users{0};
};

template <typename T> class ArenaAllocator
{
public:
    using value_type = T;
    explicit ArenaAllocator(AtomArena* arena) : arena(arena) { arena->hold(); }
    ArenaAllocator(const ArenaAllocator& other) : arena(other.arena) { arena->hold(); }
    template <typename U> ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena)
    {
        arena->hold();
    }
    ArenaAllocator& operator=(const ArenaAllocator&) = delete;
    ~ArenaAllocator() { arena->release(); }

    T* allocate(std::size_t n) { return static_cast<T*>(arena->allocate(n * sizeof(T))); }
    void deallocate(T*, std::size_t) {}
    template <typename U> bool operator==(const ArenaAllocator<U>& other) const
    {
        return arena == other.arena;
    }
    template <typename U> bool operator!=(const ArenaAllocator<U>& other) const
    {
        return arena != other.arena;
    }

    AtomArena* arena;
};

// Unlocks the volume's cells however the run ends.
class CellLock
{
public:
    CellLock(Model::Automaton::TotalVolume* volume, Model::Automaton::Voxel*& cells)
        : volume(volume), cells(cells)
    {
        cells = volume->lockVoxels();
    }
    ~CellLock()
    {
        cells = nullptr;
        volume->unlockVoxels();
    }
    CellLock(const CellLock&) = delete;
    CellLock& operator=(const CellLock&) = delete;

private:
    Model::Automaton::TotalVolume* volume;
    Model::Automaton::Voxel*& cells;
};

} // namespace

// Everything one slab owns. Lists are kept between passes so that a pass
// reuses their storage instead of allocating.
struct LatticeWetEtchBase::Slab
{
    // The lattice atoms whose cell lies in this slab, in key and site order.
    std::vector<AtomPlace> atoms;
    std::vector<AtomPlace> front;
    // The next front: the atoms kept, and those handed in by this slab and
    // its neighbours.
    std::vector<AtomPlace> nextFront;
    std::vector<AtomPlace> handedIn;
    std::vector<AtomPlace> removed;
    std::vector<AtomPlace> handBack;
    std::vector<AtomPlace> handForward;
    // Every atom the run removed, and the atoms the set-up looked at the
    // bonds of, for the lattice's etch record.
    std::vector<AtomPlace> removedInRun;
    std::vector<AtomPlace> classified;
    // The removal tally of the pass: the cell of every removed atom.
    std::vector<int> removedCells;
    std::list<boost::shared_ptr<SiAtom>> virtualAtoms;
    ArenaAllocator<SiAtom> virtualMemory{new AtomArena};
    // The atoms of this slab's run of unit cells, sorted by slab during the
    // set-up.
    std::vector<std::vector<AtomPlace>> sorted;
    QMutex mutex;
    bool classesDiffer = false;
    bool changed = false;
    std::uint64_t removedCount = 0;
};

LatticeWetEtchBase::LatticeWetEtchBase(Model::Automaton::TotalVolume* volume,
                                       const WetEtchParameters& parameters)
    : volume(volume), depth(parameters.depth), sizeX(volume->getSizeX()), sizeY(volume->getSizeY()),
      sizeZ(volume->getSizeZ()), cellSizeX(volume->getCellSizeX()),
      cellSizeY(volume->getCellSizeY()), cellSizeZ(volume->getCellSizeZ()), voxels(nullptr),
      slabCount(1), slabWidth(0), planeSize(sizeY * sizeZ), partnerKeyOffsets{},
      walkedEveryAtom(true), cellClasses(nullptr), atomsTaken(0), passesRun(0), removedAtoms(0)
{
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    slabCount = poolThreads > 0 ? static_cast<unsigned>(poolThreads) : 1;
    if (sizeX / slabCount == 0)
        slabCount = 1;
    slabWidth = std::max(1u, sizeX / slabCount);
    for (unsigned s = 0; s < slabCount; ++s)
        slabs.emplace_back(new Slab);
    runner.reset(new Util::SlabPassRunner(slabCount));
    runnerBounds.resize(slabCount);
}

LatticeWetEtchBase::~LatticeWetEtchBase() = default;

std::uint64_t LatticeWetEtchBase::getPassCount(double depth)
{
    const double passes = std::floor(4.0 * depth + 0.5);
    if (!(passes >= 1.0))
        return 0;
    if (passes >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(passes);
}

unsigned LatticeWetEtchBase::slabOfCell(int cell) const
{
    const unsigned x = static_cast<unsigned>(cell) / planeSize;
    return std::min(x / slabWidth, slabCount - 1);
}

template <typename Work> void LatticeWetEtchBase::runOnSlabs(const Work& work)
{
    // The runner hands out x bounds; the slabs here are found by index.
    runner->run(runnerBounds, [&work](unsigned, unsigned, unsigned slab) { work(slab); });
}

void LatticeWetEtchBase::run()
{
    passesRun = 0;
    removedAtoms = 0;
    phaseTimes = PhaseTimes();
    if (!volume->getSiLattice())
        volume->createSiLattice();

    CellLock lock(volume, voxels);
    lattice = volume->getSiLattice();
    latticePosition = lattice->getPosition();

    Clock::time_point start = Clock::now();
    initSlabs();
    phaseTimes.setup = secondsSince(start);
    const std::uint64_t passes = getPassCount(depth);
    for (std::uint64_t pass = 0; pass < passes; ++pass) {
        bool anyFront = false;
        for (const auto& slab : slabs)
            anyFront = anyFront || !slab->front.empty();
        if (!anyFront)
            break;
        ++passesRun;
        if (!stepSlabs())
            break;
    }
    start = Clock::now();
    finalizeSlabs();
    lattice.reset();
    phaseTimes.finishing = secondsSince(start);
}

void LatticeWetEtchBase::initSlabs()
{
    // Freeing the last run's virtual atoms empties the slots they filled.
    lattice->getVirtualAtoms().clear();

    for (const auto& slab : slabs) {
        slab->atoms.clear();
        slab->front.clear();
        slab->virtualAtoms.clear();
        slab->removedInRun.clear();
        slab->classified.clear();
    }
    const int nk = lattice->getNk();
    const int nj = lattice->getNj();
    for (int site = 0; site < 8; ++site)
        for (unsigned k = 0; k < SiAtom::slotCount; ++k) {
            const auto& partner = Model::Automaton::SiLattice::getPartnerPlace(site, k);
            partnerKeyOffsets[site][k] = (partner.di * nj + partner.dj) * nk + partner.dk;
        }

    // Atoms the etch record does not mark sit in silicon cells with four
    // present partners or carry their cell's state already, so the set-up
    // would leave them as they are; it takes every atom only when the
    // cells are no longer those the record was kept for, or when every
    // atom is to be prepared.
    walkedEveryAtom = preparesEveryAtom || !recordMatchesCells();
    Model::Automaton::SiLattice::EtchRecord& record = lattice->getEtchRecord();
    if (walkedEveryAtom) {
        record.cellClasses.resize(volume->getCellCount());
        record.takingPart.assign(std::size_t(std::max(0, lattice->getNi())) *
                                     std::size_t(std::max(0, nj)) * std::size_t(std::max(0, nk)),
                                 0);
    }
    cellClasses = record.cellClasses.data();

    // Sorting the atoms into slabs is shared out: task c sorts the c-th run
    // of unit cells into one list per slab, and slab s then joins its lists
    // in task order, which keeps key and site order.
    runOnSlabs([this](unsigned chunk) { sortIntoSlabs(chunk, walkedEveryAtom); });

    // Every state is settled before any slab looks at a neighbour's, so the
    // classification does not depend on which slab runs first.
    runOnSlabs([this](unsigned slab) { resetStates(slab); });
    runOnSlabs([this](unsigned slab) { initSlab(slab); });
    atomsTaken = 0;
    for (const auto& slab : slabs)
        atomsTaken += slab->atoms.size();
}

bool LatticeWetEtchBase::recordMatchesCells()
{
    const Model::Automaton::SiLattice::EtchRecord& record = lattice->getEtchRecord();
    const std::size_t keys = std::size_t(std::max(0, lattice->getNi())) *
                             std::size_t(std::max(0, lattice->getNj())) *
                             std::size_t(std::max(0, lattice->getNk()));
    if (record.cellClasses.size() != volume->getCellCount() || record.takingPart.size() != keys ||
        lattice->getSizeX() != sizeX || lattice->getSizeY() != sizeY ||
        lattice->getSizeZ() != sizeZ)
        return false;
    const std::uint8_t* classes = record.cellClasses.data();
    runOnSlabs([this, classes](unsigned slab) {
        const std::size_t first = std::size_t(slab) * slabWidth * planeSize;
        const std::size_t end =
            slab + 1 == slabCount ? std::size_t(sizeX) * planeSize : first + slabWidth * planeSize;
        // Without branches: 0 empty, 1 silicon, 2 other, as classOf.
        unsigned differ = 0;
        for (std::size_t c = first; c < end; ++c) {
            const std::uint32_t id = voxels[c].getMaterialId();
            differ |= (unsigned(id != 0) + unsigned(id > 1)) ^ classes[c];
        }
        slabs[slab]->classesDiffer = differ != 0;
    });
    for (const auto& slab : slabs)
        if (slab->classesDiffer)
            return false;
    return true;
}

void LatticeWetEtchBase::sortIntoSlabs(unsigned chunk, bool everyAtom)
{
    std::vector<std::vector<AtomPlace>>& sorted = slabs[chunk]->sorted;
    sorted.resize(slabCount);
    for (auto& list : sorted)
        list.clear();
    const Model::Automaton::SiLattice::CellList& unitCells = lattice->getCellList();
    const std::uint8_t* marks = lattice->getEtchRecord().takingPart.data();
    const std::size_t first = unitCells.size() * chunk / slabCount;
    const std::size_t last = unitCells.size() * (chunk + 1) / slabCount;
    for (std::size_t c = first; c < last; ++c) {
        const int key = unitCells[c].first;
        const unsigned taken = everyAtom ? 0xffu : marks[key];
        if (!taken)
            continue;
        const auto& atoms = unitCells[c].second->getAtoms();
        for (int site = 0; site < static_cast<int>(atoms.size()); ++site) {
            if (!(taken & (1u << site)))
                continue;
            const int cell = atoms[site]->getVoxelIndex();
            if (cell >= 0)
                sorted[slabOfCell(cell)].push_back({atoms[site].get(), key, site});
        }
    }
}

void LatticeWetEtchBase::resetStates(unsigned slab)
{
    std::vector<AtomPlace>& atoms = slabs[slab]->atoms;
    std::size_t total = 0;
    for (const auto& chunk : slabs)
        total += chunk->sorted[slab].size();
    atoms.reserve(total);
    for (const auto& chunk : slabs)
        atoms.insert(atoms.end(), chunk->sorted[slab].begin(), chunk->sorted[slab].end());

    if (walkedEveryAtom) {
        const std::size_t first = std::size_t(slab) * slabWidth * planeSize;
        const std::size_t end =
            slab + 1 == slabCount ? std::size_t(sizeX) * planeSize : first + slabWidth * planeSize;
        for (std::size_t c = first; c < end; ++c)
            cellClasses[c] = Model::Automaton::SiLattice::classOf(voxels[c].getMaterialId());
    }

    for (const AtomPlace& place : atoms) {
        SiAtom* atom = place.atom;
        Model::Automaton::Voxel& cell = voxels[atom->getVoxelIndex()];
        const unsigned material = cell.getMaterialId();
        if (material == siliconId) {
            if (atom->getState() != SiAtom::stateSilicon) {
                atom->setState(SiAtom::stateSilicon);
                cell.setAtomCount(cell.getAtomCount() + 1);
            }
            prepareAtom(*atom);
        } else {
            atom->setState(material == emptyId ? SiAtom::stateAbsent : SiAtom::stateFixed);
        }
    }
}

void LatticeWetEtchBase::initSlab(unsigned slab)
{
    Slab& own = *slabs[slab];
    const std::size_t count = own.atoms.size();
    for (std::size_t n = 0; n < count; ++n) {
        prefetchAhead(own.atoms, n);
        const AtomPlace& place = own.atoms[n];
        if (voxels[place.atom->getVoxelIndex()].getMaterialId() == siliconId &&
            place.atom->getBondCount() < 4) {
            classifyAtom(place, slab);
            if (walkedEveryAtom)
                own.classified.push_back(place);
        }
    }
    sortUnique(own.front);
}

void LatticeWetEtchBase::classifyAtom(const AtomPlace& place, unsigned slab)
{
    SiAtom& atom = *place.atom;
    bool exposed = false;
    for (unsigned k = 0; k < SiAtom::slotCount; ++k) {
        if (const SiAtom* partner = atom.getBond(k)) {
            // A partner outside the volume neither exposes the atom nor
            // counts as bonded; partners inside already carry the state of
            // their cell.
            const int cell = partner->getVoxelIndex();
            if (cell >= 0 && voxels[cell].getMaterialId() == emptyId)
                exposed = true;
            continue;
        }
        const int cell = getCellAtBondEnd(place, k);
        if (cell >= 0 && voxels[cell].getMaterialId() == emptyId)
            exposed = true;
        else if (cell < 0 || voxels[cell].getMaterialId() != siliconId)
            addVirtualAtom(atom, k, slab);
    }
    if (exposed)
        slabs[slab]->front.push_back(place);
}

void LatticeWetEtchBase::addVirtualAtom(SiAtom& atom, unsigned k, unsigned slab)
{
    boost::shared_ptr<SiAtom> fixed =
        boost::allocate_shared<SiAtom>(slabs[slab]->virtualMemory, nullptr, true);
    SiAtom::bond(&atom, fixed.get(), k);
    slabs[slab]->virtualAtoms.push_back(std::move(fixed));
}

int LatticeWetEtchBase::getCellAtBondEnd(const AtomPlace& place, unsigned k) const
{
    if (k >= SiAtom::slotCount)
        return -1;
    // The end of the bond is where the lattice would have put the partner,
    // computed as the lattice computes atom positions: adding the bond
    // vector to the atom's position instead can land an ulp on the other
    // side of a cell face, and a silicon face at z = 7 would never etch.
    const auto& partner = Model::Automaton::SiLattice::getPartnerPlace(place.site, k);
    const int nk = lattice->getNk();
    const int nj = lattice->getNj();
    const int i = place.key / (nk * nj) + partner.di;
    const int j = (place.key / nk) % nj + partner.dj;
    const int kk = place.key % nk + partner.dk;
    const float a = Model::Automaton::SiCellGeometry::latticeConstant;
    Model::Automaton::SiPoint origin = {static_cast<float>(i) * a, static_cast<float>(j) * a,
                                        static_cast<float>(kk) * a};
    static const Model::Automaton::SiCellGeometry::Turn turn(0, 0, 45.0f);
    Model::Automaton::SiCellGeometry::rotatePoint(origin, turn);
    const Model::Automaton::SiPoint& latticeOrigin = lattice->getOrigin();
    const Model::Automaton::SiPoint& offset = lattice->getCellGeometry()->getPoint(partner.site);
    const float px = (origin[0] + latticeOrigin[0]) + offset[0];
    const float py = (origin[1] + latticeOrigin[1]) + offset[1];
    const float pz = (origin[2] + latticeOrigin[2]) + offset[2];
    const float qx = (px - static_cast<float>(latticePosition.x)) / cellSizeX;
    const float qy = (py - static_cast<float>(latticePosition.y)) / cellSizeY;
    const float qz = (pz - static_cast<float>(latticePosition.z)) / cellSizeZ;
    if (!(qx >= 0.0f && qx < static_cast<float>(sizeX) && qy >= 0.0f &&
          qy < static_cast<float>(sizeY) && qz >= 0.0f && qz < static_cast<float>(sizeZ)))
        return -1;
    const unsigned x = static_cast<unsigned>(qx);
    const unsigned y = static_cast<unsigned>(qy);
    const unsigned z = static_cast<unsigned>(qz);
    return static_cast<int>((x * sizeY + y) * sizeZ + z);
}

bool LatticeWetEtchBase::stepSlabs()
{
    Clock::time_point start = Clock::now();
    runOnSlabs([this](unsigned slab) { judgeSlab(slab); });
    phaseTimes.judging += secondsSince(start);
    start = Clock::now();
    runOnSlabs([this](unsigned slab) { applySlab(slab); });
    afterPass();
    phaseTimes.applying += secondsSince(start);
    bool changed = false;
    for (const auto& slab : slabs) {
        changed = changed || slab->changed;
        removedAtoms += slab->removedCount;
    }
    return changed;
}

void LatticeWetEtchBase::judgeSlab(unsigned slab)
{
    Slab& own = *slabs[slab];
    QMutexLocker locker(&own.mutex);
    own.handBack.clear();
    own.handForward.clear();
    own.removedCells.clear();
    own.nextFront.clear();
    own.handedIn.clear();
    own.removed.clear();
    own.changed = false;
    own.removedCount = 0;
    const std::size_t count = own.front.size();
    for (std::size_t n = 0; n < count; ++n) {
        prefetchAhead(own.front, n);
        const AtomPlace& place = own.front[n];
        SiAtom* atom = place.atom;
        if (atom->getState() != SiAtom::stateSilicon)
            continue;
        const Verdict verdict = judge(*atom, slab);
        if (verdict != Verdict::removed) {
            own.nextFront.push_back(place);
            own.changed = own.changed || verdict == Verdict::staysChanged;
            continue;
        }
        own.removed.push_back(place);
        if (atom->getVoxelIndex() != -1)
            own.removedCells.push_back(atom->getVoxelIndex());
        handOffNeighbours(place, slab);
    }
    own.removedCount = own.removed.size();
    own.changed = own.changed || !own.removed.empty();
}

void LatticeWetEtchBase::handOffNeighbours(const AtomPlace& place, unsigned slab)
{
    Slab& own = *slabs[slab];
    for (unsigned k = 0; k < SiAtom::slotCount; ++k) {
        SiAtom* partner = place.atom->getBond(k);
        // Only lattice atoms are silicon; the one in slot k is the partner
        // the lattice's geometry puts there.
        if (!partner || partner->getState() != SiAtom::stateSilicon)
            continue;
        const AtomPlace handed = {partner, place.key + partnerKeyOffsets[place.site][k],
                                  Model::Automaton::SiLattice::getPartnerPlace(place.site, k).site};
        const unsigned target = slabOfCell(partner->getVoxelIndex());
        if (target < slab)
            own.handBack.push_back(handed);
        else if (target > slab)
            own.handForward.push_back(handed);
        else
            own.handedIn.push_back(handed);
    }
}

void LatticeWetEtchBase::applySlab(unsigned slab)
{
    Slab& own = *slabs[slab];
    for (const AtomPlace& place : own.removed)
        place.atom->setState(SiAtom::stateAbsent);
    own.removedInRun.insert(own.removedInRun.end(), own.removed.begin(), own.removed.end());

    // Counts fall one removed atom at a time, which leaves each cell where
    // taking its whole tally at once would.
    for (const int cell : own.removedCells) {
        Model::Automaton::Voxel& voxel = voxels[cell];
        const std::uint32_t count = voxel.getAtomCount();
        const std::uint32_t left = count > 0 ? count - 1 : 0;
        voxel.setAtomCount(left);
        if (left == 0) {
            voxel.setMaterialId(emptyId);
            cellClasses[cell] = Model::Automaton::SiLattice::classOf(emptyId);
        }
    }

    // The kept atoms are in front order, so sorted; only the handed ones
    // need sorting before the two are joined.
    if (slab > 0) {
        Slab& previous = *slabs[slab - 1];
        QMutexLocker locker(&previous.mutex);
        own.handedIn.insert(own.handedIn.end(), previous.handForward.begin(),
                            previous.handForward.end());
    }
    if (slab + 1 < slabCount) {
        Slab& next = *slabs[slab + 1];
        QMutexLocker locker(&next.mutex);
        own.handedIn.insert(own.handedIn.end(), next.handBack.begin(), next.handBack.end());
    }
    sortUnique(own.handedIn);
    own.front.clear();
    std::set_union(own.nextFront.begin(), own.nextFront.end(), own.handedIn.begin(),
                   own.handedIn.end(), std::back_inserter(own.front));
}

void LatticeWetEtchBase::recordTouchedAtoms(bool everyAtom)
{
    // An atom the next set-up must look at again is one the run removed
    // (it comes back while its cell is silicon), or one whose partner it
    // removed; such partners were handed on to a front, and an atom leaves
    // the fronts only when removed, so the last fronts hold them.
    std::vector<std::uint8_t>& marks = lattice->getEtchRecord().takingPart;
    auto mark = [&marks](const AtomPlace& place) {
        marks[static_cast<std::size_t>(place.key)] |= std::uint8_t(1u << place.site);
    };
    for (const auto& slab : slabs) {
        if (everyAtom)
            for (const AtomPlace& place : slab->classified)
                mark(place);
        for (const AtomPlace& place : slab->removedInRun)
            mark(place);
        for (const AtomPlace& place : slab->front)
            mark(place);
    }
}

void LatticeWetEtchBase::finalizeSlabs()
{
    recordTouchedAtoms(walkedEveryAtom);
    runOnSlabs([this](unsigned slab) { clearSlab(slab); });
    Model::Automaton::SiLattice::AtomList& kept = lattice->getVirtualAtoms();
    for (const auto& slab : slabs)
        kept.splice(kept.end(), slab->virtualAtoms);
}

void LatticeWetEtchBase::clearSlab(unsigned slab)
{
    Slab& own = *slabs[slab];
    own.front.clear();
    own.nextFront.clear();
    own.handedIn.clear();
    own.handBack.clear();
    own.handForward.clear();
    own.removed.clear();
    own.removedCells.clear();
    own.removedInRun.clear();
    own.classified.clear();
    own.atoms.clear();
    own.sorted.clear();
}

} // namespace Operations
} // namespace Core
