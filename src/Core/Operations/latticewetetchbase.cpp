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
#include <chrono>
#include <cmath>
#include <limits>
#include <list>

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

// Where the partner in slot k of the atom at a site would lie: its site and
// the offset of its unit cell in i, j, k. Read off a block of 3 x 3 x 3 unit
// cells linked as a lattice links them, at its middle cell.
struct PartnerPlace
{
    int di, dj, dk;
    int site;
};
using PartnerTable = std::array<std::array<PartnerPlace, 4>, 8>;

const PartnerTable& partnerTable()
{
    static const PartnerTable table = [] {
        using Model::Automaton::SiCell;
        const Model::Automaton::SiPoint origin = {0, 0, 0};
        std::vector<std::unique_ptr<SiCell>> block;
        for (int n = 0; n < 27; ++n)
            block.emplace_back(new SiCell(origin));
        auto at = [&block](int i, int j, int k) { return block[(i * 3 + j) * 3 + k].get(); };
        const struct
        {
            int code, di, dj, dk;
        } forward[] = {{SiCell::directionI, 1, 0, 0},  {SiCell::directionK, 0, 0, 1},
                       {SiCell::directionIK, 1, 0, 1}, {SiCell::directionIJ, 1, 1, 0},
                       {SiCell::directionJK, 0, 1, 1}, {SiCell::directionJ, 0, 1, 0}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    for (const auto& f : forward)
                        if (i + f.di < 3 && j + f.dj < 3 && k + f.dk < 3)
                            at(i, j, k)->link(*at(i + f.di, j + f.dj, k + f.dk), f.code);
        PartnerTable result{};
        const SiCell* middle = at(1, 1, 1);
        for (int site = 0; site < 8; ++site)
            for (unsigned slot = 0; slot < 4; ++slot) {
                const SiAtom* partner = middle->getAtom(site)->getBond(slot);
                for (int n = 0; n < 27 && partner; ++n) {
                    const int index = block[n]->getSiteIndex(partner);
                    if (index >= 0)
                        result[site][slot] = {n / 9 - 1, (n / 3) % 3 - 1, n % 3 - 1, index};
                }
            }
        return result;
    }();
    return table;
}

void sortUnique(std::vector<SiAtom*>& atoms)
{
    std::sort(atoms.begin(), atoms.end());
    atoms.erase(std::unique(atoms.begin(), atoms.end()), atoms.end());
}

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
    std::vector<SiAtom*> front;
    std::vector<SiAtom*> nextFront;
    std::vector<SiAtom*> removed;
    std::vector<SiAtom*> handBack;
    std::vector<SiAtom*> handForward;
    // The removal tally of the pass: the cell of every removed atom, summed
    // per cell once sorted.
    std::vector<int> removedCells;
    std::list<boost::shared_ptr<SiAtom>> virtualAtoms;
    // The atoms of this slab's run of unit cells, sorted by slab during the
    // set-up.
    std::vector<std::vector<AtomPlace>> sorted;
    QMutex mutex;
    bool changed = false;
    std::uint64_t removedCount = 0;
};

LatticeWetEtchBase::LatticeWetEtchBase(Model::Automaton::TotalVolume* volume,
                                       const WetEtchParameters& parameters)
    : volume(volume), depth(parameters.depth), sizeX(volume->getSizeX()), sizeY(volume->getSizeY()),
      sizeZ(volume->getSizeZ()), cellSizeX(volume->getCellSizeX()),
      cellSizeY(volume->getCellSizeY()), cellSizeZ(volume->getCellSizeZ()), voxels(nullptr),
      slabCount(1), slabWidth(0), planeSize(sizeY * sizeZ), passesRun(0), removedAtoms(0)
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
    }
    // Sorting the atoms into slabs touches every atom, so it is shared out:
    // task c sorts the c-th run of unit cells into one list per slab, and
    // slab s then joins its lists in task order, which keeps key and site
    // order.
    unitCells.clear();
    unitCells.reserve(lattice->getCells().size());
    for (const auto& entry : lattice->getCells())
        unitCells.emplace_back(entry.first, entry.second.get());
    runOnSlabs([this](unsigned chunk) { sortIntoSlabs(chunk); });

    // Every state is settled before any slab looks at a neighbour's, so the
    // classification does not depend on which slab runs first.
    runOnSlabs([this](unsigned slab) { resetStates(slab); });
    runOnSlabs([this](unsigned slab) { initSlab(slab); });
}

void LatticeWetEtchBase::sortIntoSlabs(unsigned chunk)
{
    std::vector<std::vector<AtomPlace>>& sorted = slabs[chunk]->sorted;
    sorted.resize(slabCount);
    for (auto& list : sorted)
        list.clear();
    const std::size_t first = unitCells.size() * chunk / slabCount;
    const std::size_t last = unitCells.size() * (chunk + 1) / slabCount;
    for (std::size_t c = first; c < last; ++c) {
        const auto& atoms = unitCells[c].second->getAtoms();
        for (int site = 0; site < static_cast<int>(atoms.size()); ++site) {
            const int cell = atoms[site]->getVoxelIndex();
            if (cell >= 0)
                sorted[slabOfCell(cell)].push_back({atoms[site].get(), unitCells[c].first, site});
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
    for (const AtomPlace& place : own.atoms)
        if (voxels[place.atom->getVoxelIndex()].getMaterialId() == siliconId &&
            place.atom->getBondCount() < 4)
            classifyAtom(place, slab);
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
        slabs[slab]->front.push_back(&atom);
}

void LatticeWetEtchBase::addVirtualAtom(SiAtom& atom, unsigned k, unsigned slab)
{
    boost::shared_ptr<SiAtom> fixed = boost::make_shared<SiAtom>(nullptr, true);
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
    const PartnerPlace& partner = partnerTable()[place.site][k];
    const int nk = lattice->getNk();
    const int nj = lattice->getNj();
    const int i = place.key / (nk * nj) + partner.di;
    const int j = (place.key / nk) % nj + partner.dj;
    const int kk = place.key % nk + partner.dk;
    const float a = Model::Automaton::SiCellGeometry::latticeConstant;
    Model::Automaton::SiPoint origin = {static_cast<float>(i) * a, static_cast<float>(j) * a,
                                        static_cast<float>(kk) * a};
    Model::Automaton::SiCellGeometry::rotatePoint(origin, 0, 0, 45.0f);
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
    own.removed.clear();
    own.changed = false;
    own.removedCount = 0;
    for (SiAtom* atom : own.front) {
        if (atom->getState() != SiAtom::stateSilicon)
            continue;
        const Verdict verdict = judge(*atom, slab);
        if (verdict != Verdict::removed) {
            own.nextFront.push_back(atom);
            own.changed = own.changed || verdict == Verdict::staysChanged;
            continue;
        }
        own.removed.push_back(atom);
        if (atom->getVoxelIndex() != -1)
            own.removedCells.push_back(atom->getVoxelIndex());
        handOffNeighbours(*atom, slab);
    }
    own.removedCount = own.removed.size();
    own.changed = own.changed || !own.removed.empty();
}

void LatticeWetEtchBase::handOffNeighbours(SiAtom& atom, unsigned slab)
{
    Slab& own = *slabs[slab];
    for (unsigned k = 0; k < SiAtom::slotCount; ++k) {
        SiAtom* partner = atom.getBond(k);
        if (!partner || partner->getState() != SiAtom::stateSilicon)
            continue;
        const unsigned target = slabOfCell(partner->getVoxelIndex());
        if (target < slab)
            own.handBack.push_back(partner);
        else if (target > slab)
            own.handForward.push_back(partner);
        else
            own.nextFront.push_back(partner);
    }
}

void LatticeWetEtchBase::applySlab(unsigned slab)
{
    Slab& own = *slabs[slab];
    for (SiAtom* atom : own.removed)
        atom->setState(SiAtom::stateAbsent);

    std::sort(own.removedCells.begin(), own.removedCells.end());
    for (std::size_t i = 0; i < own.removedCells.size();) {
        const int cell = own.removedCells[i];
        std::size_t j = i;
        while (j < own.removedCells.size() && own.removedCells[j] == cell)
            ++j;
        const std::uint32_t removedHere = static_cast<std::uint32_t>(j - i);
        Model::Automaton::Voxel& voxel = voxels[cell];
        const std::uint32_t count = voxel.getAtomCount();
        const std::uint32_t left = count > removedHere ? count - removedHere : 0;
        voxel.setAtomCount(left);
        if (left == 0)
            voxel.setMaterialId(emptyId);
        i = j;
    }

    if (slab > 0) {
        Slab& previous = *slabs[slab - 1];
        QMutexLocker locker(&previous.mutex);
        own.nextFront.insert(own.nextFront.end(), previous.handForward.begin(),
                             previous.handForward.end());
    }
    if (slab + 1 < slabCount) {
        Slab& next = *slabs[slab + 1];
        QMutexLocker locker(&next.mutex);
        own.nextFront.insert(own.nextFront.end(), next.handBack.begin(), next.handBack.end());
    }
    sortUnique(own.nextFront);
    own.front.swap(own.nextFront);
}

void LatticeWetEtchBase::finalizeSlabs()
{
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
    own.handBack.clear();
    own.handForward.clear();
    own.removed.clear();
    own.removedCells.clear();
    own.atoms.clear();
    own.sorted.clear();
}

} // namespace Operations
} // namespace Core
