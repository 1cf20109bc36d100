// The wet etches of the silicon lattice: pass counts, the removal rule, the
// layer-by-layer etch of a (100) face, masks, reuse of a lattice and results
// that do not depend on the thread count.

#include "Core/Operations/AtomisticSiWetEtchingOperation/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/ContinousWetEtchOperation/continuoswetetching.h"
#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Model/Automaton/silattice.h"
#include "support/testvolumes.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace TestSupport;
using Core::Operations::AtomicStructureSimpleSiWetEtch;
using Core::Operations::ContinuosWetEtching;
using Core::Operations::LatticeWetEtchBase;
using Core::Operations::WetEtchParameters;
using Model::Automaton::SiAtom;
using Model::Automaton::SiLattice;
using Model::Automaton::SiPoint;

const unsigned silicon = 1;
const unsigned oxide = 3;

WetEtchParameters depthOf(double depth)
{
    WetEtchParameters p;
    p.depth = depth;
    return p;
}

template <typename Visit> void forEachAtom(const SiLattice& lattice, Visit visit)
{
    for (const auto& entry : lattice.getCells())
        for (const auto& atom : entry.second->getAtoms())
            visit(*atom);
}

// Every cell's atom count must equal the number of its atoms in state 1,
// and a silicon cell must have at least one.
void expectCountsMatchLiveAtoms(TotalVolume& volume)
{
    std::vector<unsigned> live(volume.getCellCount(), 0);
    forEachAtom(*volume.getSiLattice(), [&](const SiAtom& atom) {
        if (atom.getState() == SiAtom::stateSilicon) {
            ASSERT_GE(atom.getVoxelIndex(), 0);
            ++live[static_cast<std::size_t>(atom.getVoxelIndex())];
        }
    });
    const Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(cells[i].getAtomCount(), live[i]) << "cell " << i;
        if (cells[i].getMaterialId() == silicon) {
            EXPECT_GT(live[i], 0u) << "silicon cell " << i;
        } else
            EXPECT_EQ(live[i], 0u) << "non-silicon cell " << i;
    }
    volume.unlockVoxels();
}

std::vector<unsigned> atomCounts(TotalVolume& volume)
{
    std::vector<unsigned> counts(volume.getCellCount());
    const Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = cells[i].getAtomCount();
    volume.unlockVoxels();
    return counts;
}

SiPoint positionOf(const SiLattice& lattice, const SiAtom& atom)
{
    SiPoint p;
    lattice.getCellGeometry()->getAtomPosition(atom, p);
    return p;
}

TEST(LatticeWetEtch, PassCountIsFourTimesTheDepthRoundedHalfUp)
{
    const struct
    {
        double depth;
        std::uint64_t passes;
    } cases[] = {
        {10, 40},
        {0.1, 0},
        {0.125, 1},
        {0.353552, 1},
        {0, 0},
        {-3, 0},
        {0.374, 1},
        {0.375, 2},
        {2.5, 10},
        // beyond 32 bits: 4e9 passes do not wrap around
        {1e9, 4000000000ull},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(LatticeWetEtchBase::getPassCount(c.depth), c.passes);
    }
}

// Exposes the judgement of a front atom.
class JudgingEtch : public AtomicStructureSimpleSiWetEtch
{
public:
    using AtomicStructureSimpleSiWetEtch::AtomicStructureSimpleSiWetEtch;
    bool removes(SiAtom& atom) { return judge(atom, 0) == Verdict::removed; }
};

// A hand-made cluster: a centre atom with `partners` silicon partners in
// slots 0, 1, 2. Each partner's other three slots hold fixed atoms, except
// that `shortPartners` of them miss one. The centre's bond count is the
// number of partners (a fixed partner in slot 3 when `fixedFourth`);
// its second-neighbour count is 3 per full partner and 2 per short one.
struct Cluster
{
    std::vector<boost::shared_ptr<SiAtom>> atoms;
    SiAtom* centre = nullptr;
};

Cluster makeCluster(int partners, int shortPartners, bool fixedFourth)
{
    Cluster c;
    auto make = [&c](bool fixed) {
        c.atoms.push_back(boost::make_shared<SiAtom>(nullptr, fixed));
        return c.atoms.back().get();
    };
    c.centre = make(false);
    for (int k = 0; k < partners; ++k) {
        SiAtom* partner = make(false);
        SiAtom::bond(c.centre, partner, static_cast<unsigned>(k));
        const int seconds = k < shortPartners ? 2 : 3;
        int placed = 0;
        for (unsigned slot = 0; slot < 4 && placed < seconds; ++slot) {
            if (partner->getBond(slot))
                continue;
            SiAtom::bond(partner, make(true), slot);
            ++placed;
        }
    }
    if (fixedFourth)
        SiAtom::bond(c.centre, make(true), 3);
    return c;
}

TEST(LatticeWetEtch, RemovalRuleFollowsBondedAndSecondNeighbours)
{
    auto volume = makeVolume(2, 2, 2, [](unsigned, unsigned, unsigned) { return 0u; });
    JudgingEtch etch(volume.get(), depthOf(1));
    const struct
    {
        const char* name;
        int partners, shortPartners;
        bool fixedFourth;
        int bonded, second;
        bool removed;
    } cases[] = {
        {"no partner", 0, 0, false, 0, 0, true},
        {"one partner", 1, 0, false, 1, 3, true},
        {"two full partners", 2, 0, false, 2, 6, true},
        {"three full partners", 3, 0, false, 3, 9, false},
        {"three partners, one short", 3, 1, false, 3, 8, true},
        {"three short partners", 3, 3, false, 3, 6, true},
        {"four, the fourth fixed", 3, 3, true, 4, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cluster cluster = makeCluster(c.partners, c.shortPartners, c.fixedFourth);
        ASSERT_EQ(cluster.centre->getBondCount(), c.bonded);
        ASSERT_EQ(cluster.centre->getSecondNeighbourCount(), c.second);
        EXPECT_EQ(etch.removes(*cluster.centre), c.removed);
    }
}

// Silicon below z = h of a 12 x 12 x 8 volume, empty above. The atomic
// layers of the lattice lie 0.35 apart in z (a / 4): layer m at 0.35 m, and
// every bond joins neighbouring layers. The top silicon layer t (17, at 5.95,
// for h = 6; 19, at 6.65, for h = 7, since layer 20 lies at 7.0 in the empty
// cell layer) has both upward partners in empty cells, so it is exposed with
// two bonds and goes in pass 1; each layer below then keeps only its two
// downward bonds and goes in the next pass. After n passes the layers
// t - n + 1 to t are gone and the rest is whole. Near the four side faces
// atoms whose upward bonds leave the volume are held by virtual atoms,
// which slows the etch there by at most one bond (0.49 sideways) per layer,
// so only the columns 4 to 7 are checked.
TEST(LatticeWetEtch, FlatFaceLosesOneAtomicLayerPerPass)
{
    PoolSize pool(2);
    // The lowest atomic layer in cell layer z: 0.35 m >= z.
    const long lowestLayer[] = {0, 3, 6, 9, 12, 15, 18, 20};
    for (unsigned height : {6u, 7u})
        for (int passes : {1, 2, 3, 6}) {
            SCOPED_TRACE("height " + std::to_string(height) + ", " + std::to_string(passes) +
                         " passes");
            const long topLayer = height == 6 ? 17 : 19;
            auto volume = makeVolume(12, 12, 8, [height](unsigned, unsigned, unsigned z) {
                return z < height ? silicon : 0u;
            });
            volume->createSiLattice();
            const std::vector<unsigned> countsBefore = atomCounts(*volume);

            AtomicStructureSimpleSiWetEtch etch(volume.get(), depthOf(passes / 4.0));
            etch.run();
            EXPECT_EQ(etch.getPassesRun(), static_cast<std::uint64_t>(passes));

            const SiLattice& lattice = *volume->getSiLattice();
            int checked = 0;
            forEachAtom(lattice, [&](const SiAtom& atom) {
                if (atom.getVoxelIndex() < 0)
                    return;
                const SiPoint p = positionOf(lattice, atom);
                if (p[0] < 4 || p[0] >= 8 || p[1] < 4 || p[1] >= 8 || p[2] >= height)
                    return;
                const long layer = std::lround(p[2] / 0.35f);
                const int expected =
                    layer > topLayer - passes ? SiAtom::stateAbsent : SiAtom::stateSilicon;
                EXPECT_EQ(atom.getState(), expected) << "layer " << layer;
                ++checked;
            });
            EXPECT_GT(checked, 0);

            // A cell layer empties once its lowest atomic layer is gone;
            // layers below that are left keep every atom.
            const auto after = materialIds(*volume);
            const auto countsAfter = atomCounts(*volume);
            for (unsigned z = 0; z < height; ++z) {
                const bool emptied = lowestLayer[z] > topLayer - passes;
                const bool whole = z + 1 < height && lowestLayer[z + 1] <= topLayer - passes;
                for (unsigned x = 4; x < 8; ++x)
                    for (unsigned y = 4; y < 8; ++y) {
                        const std::size_t i = volume->index(x, y, z);
                        EXPECT_EQ(after[i], emptied ? 0u : silicon) << "z " << z;
                        if (whole) {
                            EXPECT_EQ(countsAfter[i], countsBefore[i]) << "z " << z;
                        }
                    }
            }
            expectCountsMatchLiveAtoms(*volume);
        }
}

TEST(LatticeWetEtch, FullSiliconBlockIsUnchanged)
{
    PoolSize pool(4);
    auto volume = makeVolume(8, 6, 6, [](unsigned, unsigned, unsigned) { return silicon; });
    volume->createSiLattice();
    const auto counts = atomCounts(*volume);
    AtomicStructureSimpleSiWetEtch etch(volume.get(), depthOf(10));
    etch.run();
    // Every open bond ends outside the volume and is closed by a virtual
    // atom, so no atom is exposed and no pass runs.
    EXPECT_EQ(etch.getPassesRun(), 0u);
    EXPECT_EQ(etch.getRemovedAtomCount(), 0u);
    EXPECT_EQ(materialIds(*volume), std::vector<unsigned>(volume->getCellCount(), silicon));
    EXPECT_EQ(atomCounts(*volume), counts);
    EXPECT_FALSE(volume->getSiLattice()->getVirtualAtoms().empty());
    forEachAtom(*volume->getSiLattice(), [](const SiAtom& atom) {
        if (atom.getVoxelIndex() >= 0) {
            EXPECT_EQ(atom.getState(), SiAtom::stateSilicon);
        }
    });
}

// Silicon below z = 6 under an oxide layer at z = 6 with a 4 x 4 window at
// x, y 4 to 7. Under the window the etch goes down; the oxide's atoms are
// fixed and count as bonded, so the silicon under the oxide stays, and the
// pit's walls follow (111) planes that lean inward from the window's edges.
TEST(LatticeWetEtch, MaskedWindowEtchesOnlyUnderTheWindow)
{
    PoolSize pool(3);
    auto inWindow = [](unsigned x, unsigned y) { return x >= 4 && x < 8 && y >= 4 && y < 8; };
    auto volume = makeVolume(12, 12, 8, [&](unsigned x, unsigned y, unsigned z) {
        if (z < 6)
            return silicon;
        if (z == 6 && !inWindow(x, y))
            return oxide;
        return 0u;
    });
    volume->createSiLattice();
    const auto before = materialIds(*volume);
    const auto countsBefore = atomCounts(*volume);
    AtomicStructureSimpleSiWetEtch etch(volume.get(), depthOf(2));
    etch.run();
    EXPECT_GT(etch.getRemovedAtomCount(), 0u);

    const auto after = materialIds(*volume);
    const auto countsAfter = atomCounts(*volume);
    for (unsigned x = 0; x < 12; ++x)
        for (unsigned y = 0; y < 12; ++y)
            for (unsigned z = 0; z < 8; ++z) {
                const std::size_t i = volume->index(x, y, z);
                SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y) + ", " +
                             std::to_string(z));
                if (!inWindow(x, y)) {
                    EXPECT_EQ(after[i], before[i]);
                }
                // A cell column away from the window's edge keeps every atom.
                if (x < 3 || x > 8 || y < 3 || y > 8) {
                    EXPECT_EQ(countsAfter[i], countsBefore[i]);
                }
            }
    // The top cell layer under the middle of the window is etched away.
    for (unsigned x = 5; x < 7; ++x)
        for (unsigned y = 5; y < 7; ++y)
            EXPECT_EQ(after[volume->index(x, y, 5)], 0u);
    forEachAtom(*volume->getSiLattice(), [&](const SiAtom& atom) {
        if (atom.getVoxelIndex() >= 0 && before[atom.getVoxelIndex()] == oxide) {
            EXPECT_EQ(atom.getState(), SiAtom::stateFixed);
        }
    });
    expectCountsMatchLiveAtoms(*volume);
}

// A second etch without another step between reuses the lattice: its set-up
// brings back the removed atoms of cells that are still silicon and replaces
// the virtual atoms of the first run rather than adding to them.
TEST(LatticeWetEtch, SecondRunRestoresAtomsOfSiliconCellsAndReplacesVirtualAtoms)
{
    PoolSize pool(2);
    auto volume =
        makeVolume(10, 10, 6, [](unsigned, unsigned, unsigned z) { return z < 4 ? silicon : 0u; });
    volume->createSiLattice();
    const auto counts = atomCounts(*volume);

    AtomicStructureSimpleSiWetEtch first(volume.get(), depthOf(0.25));
    first.run();
    const std::size_t virtualAfterFirst = volume->getSiLattice()->getVirtualAtoms().size();
    EXPECT_GT(virtualAfterFirst, 0u);
    // One atomic layer of cell layer 3 is gone; the cells are still silicon.
    EXPECT_NE(atomCounts(*volume), counts);
    const auto afterFirst = materialIds(*volume);
    expectCountsMatchLiveAtoms(*volume);

    AtomicStructureSimpleSiWetEtch again(volume.get(), depthOf(0));
    again.run();
    EXPECT_EQ(again.getPassesRun(), 0u);
    EXPECT_EQ(atomCounts(*volume), counts);
    EXPECT_EQ(materialIds(*volume), afterFirst);
    EXPECT_EQ(volume->getSiLattice()->getVirtualAtoms().size(), virtualAfterFirst);
    expectCountsMatchLiveAtoms(*volume);
}

TEST(LatticeWetEtch, VolumeWithoutSiliconOrLatticeChangesNothing)
{
    PoolSize pool(2);
    auto volume =
        makeVolume(6, 6, 6, [](unsigned, unsigned, unsigned z) { return z < 3 ? oxide : 0u; });
    const auto before = materialIds(*volume);
    // No lattice yet: the etch builds one (without unit cells) first.
    AtomicStructureSimpleSiWetEtch etch(volume.get(), depthOf(10));
    etch.run();
    ASSERT_TRUE(volume->getSiLattice());
    EXPECT_TRUE(volume->getSiLattice()->getCells().empty());
    EXPECT_EQ(etch.getPassesRun(), 0u);
    EXPECT_EQ(materialIds(*volume), before);
}

// With the etch rate of 0 no atom loses mass: the continuous etch brings the
// atoms back, sets their masses to 1 and changes no cell.
TEST(ContinuousWetEtch, RateOfZeroLeavesEveryCellAsItWas)
{
    EXPECT_EQ(ContinuosWetEtching::getEtchRate(2, 0, 3, 3), 0.0);
    PoolSize pool(2);
    auto volume =
        makeVolume(8, 8, 6, [](unsigned, unsigned, unsigned z) { return z < 4 ? silicon : 0u; });
    volume->createSiLattice();
    const auto before = materialIds(*volume);
    const auto counts = atomCounts(*volume);
    ContinuosWetEtching etch(volume.get(), depthOf(10));
    etch.run();
    EXPECT_EQ(etch.getTimeStep(), 0.1);
    EXPECT_EQ(etch.getRemovedAtomCount(), 0u);
    // The first pass changes nothing, so the others would not either.
    EXPECT_EQ(etch.getPassesRun(), 1u);
    EXPECT_EQ(materialIds(*volume), before);
    EXPECT_EQ(atomCounts(*volume), counts);
    forEachAtom(*volume->getSiLattice(), [](const SiAtom& atom) {
        if (atom.getState() == SiAtom::stateSilicon) {
            EXPECT_EQ(atom.getMass(), 1.0f);
        }
    });
}

// The set-up takes only the atoms it may have to change: on a fresh lattice
// those of silicon cells short of a present partner (counted here through
// the atoms' own bond counts), after an etch also the atoms it had on a
// front. Once the cells change under the lattice, or for the continuous
// etch, which gives every atom its mass, it takes every atom in a cell.
TEST(LatticeWetEtch, SetUpTakesOnlyAtomsThatCanTakePart)
{
    PoolSize pool(3);
    auto volume =
        makeVolume(12, 12, 8, [](unsigned, unsigned, unsigned z) { return z < 6 ? silicon : 0u; });
    volume->createSiLattice();
    const auto before = materialIds(*volume);
    std::uint64_t shortOfBonds = 0, inCells = 0;
    forEachAtom(*volume->getSiLattice(), [&](const SiAtom& atom) {
        if (atom.getVoxelIndex() < 0)
            return;
        ++inCells;
        if (before[atom.getVoxelIndex()] == silicon && atom.getBondCount() < 4)
            ++shortOfBonds;
    });
    ASSERT_GT(shortOfBonds, 0u);

    AtomicStructureSimpleSiWetEtch first(volume.get(), depthOf(0));
    first.run();
    EXPECT_FALSE(first.tookEveryAtom());
    EXPECT_EQ(first.getAtomsTaken(), shortOfBonds);
    EXPECT_LT(first.getAtomsTaken(), inCells / 2);

    AtomicStructureSimpleSiWetEtch etch(volume.get(), depthOf(1));
    etch.run();
    EXPECT_FALSE(etch.tookEveryAtom());
    EXPECT_GT(etch.getRemovedAtomCount(), 0u);

    // Another step's change: a silicon cell turned to oxide.
    Voxel* cells = volume->lockVoxels();
    cells[volume->index(6, 6, 2)].setMaterialId(oxide);
    volume->unlockVoxels();
    AtomicStructureSimpleSiWetEtch changed(volume.get(), depthOf(0));
    changed.run();
    EXPECT_TRUE(changed.tookEveryAtom());
    EXPECT_EQ(changed.getAtomsTaken(), inCells);

    AtomicStructureSimpleSiWetEtch again(volume.get(), depthOf(0));
    again.run();
    EXPECT_FALSE(again.tookEveryAtom());
    EXPECT_LT(again.getAtomsTaken(), inCells / 2);

    ContinuosWetEtching continuous(volume.get(), depthOf(0));
    continuous.run();
    EXPECT_TRUE(continuous.tookEveryAtom());
    EXPECT_EQ(continuous.getAtomsTaken(), inCells);
}

// What a run leaves beyond the cells the shared thread table compares: the
// atom counts, and per lattice atom its state and which slots hold a
// virtual atom.
struct EtchResult
{
    std::vector<unsigned> materials;
    std::vector<unsigned> counts;
    std::vector<int> atoms;
    std::uint64_t passes;
    bool operator==(const EtchResult& o) const
    {
        return materials == o.materials && counts == o.counts && atoms == o.atoms &&
               passes == o.passes;
    }
};

EtchResult etchAt(int threads, unsigned sizeX, double depth)
{
    PoolSize pool(threads);
    // Silicon below z = 7 under an oxide mask with scattered holes.
    auto volume = makeVolume(sizeX, 9, 10, [](unsigned x, unsigned y, unsigned z) {
        if (z < 7)
            return silicon;
        if (z == 7)
            return ((x * 7 + y * 3) % 5 == 0 || (x / 3 + y / 2) % 4 == 1) ? 0u : oxide;
        return 0u;
    });
    volume->createSiLattice();
    AtomicStructureSimpleSiWetEtch etch(volume.get(), depthOf(depth));
    etch.run();
    EtchResult r;
    r.materials = materialIds(*volume);
    r.counts = atomCounts(*volume);
    r.passes = etch.getPassesRun();
    forEachAtom(*volume->getSiLattice(), [&r](const SiAtom& atom) {
        int code = atom.getState() * 16;
        for (unsigned k = 0; k < 4; ++k)
            if (atom.getBond(k) && !atom.getBond(k)->getCell())
                code |= 1 << k;
        r.atoms.push_back(code);
    });
    expectCountsMatchLiveAtoms(*volume);
    return r;
}

TEST(LatticeWetEtch, AtomsAndCountsDoNotDependOnThreadCount)
{
    for (unsigned sizeX : {13u, 5u}) {
        SCOPED_TRACE("size X " + std::to_string(sizeX));
        const EtchResult one = etchAt(1, sizeX, 2.5);
        EXPECT_GT(one.passes, 0u);
        for (int threads : {2, 3, 4, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            EXPECT_TRUE(etchAt(threads, sizeX, 2.5) == one);
        }
    }
}

} // namespace
