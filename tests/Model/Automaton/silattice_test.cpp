/*
 * These tests build small voxel volumes from a material function, have a silicon lattice laid over
 * them, and compare the result with sizes, tables and bonds worked out by hand. They climb from
 * the bottom up: lattice dimensions, the geometry tables, single atoms, one cell, two linked cells
 * and then whole lattices built through createSiLattice. Constructing a SiLattice directly only
 * sizes it, while createSiLattice also fills it with cells, links them and writes atom counts into
 * the voxels. One rule runs through all levels: a bond in slot k of one atom sits in slot 3 - k of
 * its partner. Voxels are reached only between lockVoxels and unlockVoxels, and the last test
 * checks that building obeys the same lock.
 */
#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Model/Automaton/sicellgeometry.h"
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"
#include "support/testvolumes.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <thread>
#include <vector>

using Model::Automaton::SiAtom;
using Model::Automaton::SiCell;
using Model::Automaton::SiCellGeometry;
using Model::Automaton::SiLattice;
using Model::Automaton::SiPoint;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;
using TestSupport::MaterialAt;

namespace {

// Built while the test program is still being initialised, before main: the
// geometry must already see its finished tables then.
const SiCellGeometry earlyGeometry;
// The lambda is called on the spot, so the object can be turned by rotate and still end up const.
const SiCellGeometry earlyTurnedGeometry = [] {
    SiCellGeometry g;
    g.rotate(0, 0, 45);
    return g;
}();

// Every voxel has edge 1, so the voxel counts are also the volume's edge lengths and a local
// coordinate truncated to an integer is a voxel index.
TotalVolume makeVolume(unsigned sx, unsigned sy, unsigned sz, const MaterialAt& material,
                       Util::Vector3D position = Util::Vector3D())
{
    return TotalVolume(sx, sy, sz, 1, 1, 1, position, TestSupport::cellIds(sx, sy, sz, material));
}

unsigned allSilicon(unsigned, unsigned, unsigned)
{
    return 1;
}

// Copies the counts out while the voxels are locked, so callers can compare them later, or rebuild
// the lattice, without holding the lock.
std::vector<unsigned> atomCounts(TotalVolume& volume)
{
    std::vector<unsigned> counts(volume.getCellCount());
    const Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = cells[i].getAtomCount();
    volume.unlockVoxels();
    return counts;
}

// A return inside the visitor, including the one hidden in a failing ASSERT, leaves only that one
// visit; the walk goes on with the next atom.
void forEachAtom(const SiLattice& lattice, const std::function<void(const SiAtom&)>& visit)
{
    for (const auto& entry : lattice.getCells())
        for (const auto& atom : entry.second->getAtoms())
            visit(*atom);
}

float distance(const SiPoint& a, const SiPoint& b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Counts bond ends, not bonds: a bond between two atoms of this cell adds 2, one that leaves the
// cell adds 1.
int occupiedSlots(const SiCell& cell)
{
    int count = 0;
    for (const auto& atom : cell.getAtoms())
        for (unsigned k = 0; k < 4; ++k)
            count += atom->getBond(k) ? 1 : 0;
    return count;
}

// The bonds of an atom always come in pairs: slot k here, slot 3 - k there.
void expectSymmetricBonds(const SiAtom& atom)
{
    for (unsigned k = 0; k < 4; ++k) {
        if (const SiAtom* partner = atom.getBond(k)) {
            EXPECT_EQ(partner->getBond(3 - k), &atom) << "slot " << k;
        }
    }
}

} // namespace

// The lattice is turned by 45 degrees, so along both horizontal axes it has to span (sx + sy) /
// sqrt(2). For 10 x 10 that is 14.14, which divided by 1.4 gives 10.1 and rounds up to 11 cells;
// the height gives 10 / 1.4 = 7.14, so 8. A zero-sized volume gives zero cells rather than one.
TEST(SiLatticeSize, CellCountsAreSinglePrecisionCeilings)
{
    // The heights 14 and 21 are exact multiples of 1.4 on paper, but 1.4f lies slightly below 1.4.
    // A ceiling taken in double would therefore give 11 and 16 layers instead of 10 and 15.
    const struct
    {
        unsigned sx, sy, sz;
        int ni, nk;
    } cases[] = {
        {7, 7, 7, 8, 5},
        {10, 10, 10, 11, 8},
        {1, 1, 1, 2, 1},
        {0, 0, 0, 0, 0},
        {2, 3, 14, 3, 10}, // 14 / 1.4f is 10 in float, just above 10 in
                           // double
        {64, 64, 64, 65, 46},
        {3, 1, 21, 3, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << " x " << c.sy << " x " << c.sz);
        TotalVolume volume = makeVolume(c.sx, c.sy, c.sz, allSilicon);
        SiLattice lattice(&volume);
        EXPECT_EQ(lattice.getNi(), c.ni);
        EXPECT_EQ(lattice.getNj(), c.ni);
        EXPECT_EQ(lattice.getNk(), c.nk);
        // The constructor has only computed the dimensions; no cell exists until the lattice is
        // built.
        EXPECT_TRUE(lattice.getCells().empty());
    }
}

// Checks that the turned square of cells encloses all four corners of the volume's footprint, also
// when the footprint is not square or the volume sits away from the origin. Since both shapes are
// convex, holding the corners means holding everything between them.
TEST(SiLatticeSize, TurnedSquareCoversTheFootprint)
{
    const struct
    {
        unsigned sx, sy;
        double px, py;
    } cases[] = {{10, 10, 0, 0}, {7, 5, 0, 0}, {9, 3, -4.5, 2.25}, {1, 12, 3, -7}};
    const float a = SiCellGeometry::latticeConstant;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << " x " << c.sy << " at " << c.px << ", " << c.py);
        TotalVolume volume = makeVolume(c.sx, c.sy, 2, allSilicon, Util::Vector3D(c.px, c.py, 0));
        volume.createSiLattice();
        const SiLattice& lattice = *volume.getSiLattice();
        const SiPoint& o = lattice.getOrigin();
        // One side length serves both axes, because ni and nj are equal.
        const double side = lattice.getNi() * a;
        const double corners[4][2] = {
            {c.px, c.py}, {c.px + c.sx, c.py}, {c.px, c.py + c.sy}, {c.px + c.sx, c.py + c.sy}};
        for (const auto& corner : corners) {
            // Coordinates along the lattice's turned i and j axes.
            const double dx = corner[0] - o[0], dy = corner[1] - o[1];
            // Projects the corner onto unit vectors at 45 and 135 degrees. For a 10 x 10 footprint
            // the corners spread over 14.14 on each axis, which fits the side of 11 * 1.4 = 15.4.
            const double u = (dx + dy) / std::sqrt(2.0);
            const double v = (dy - dx) / std::sqrt(2.0);
            // The small tolerance absorbs single-precision rounding in the origin and the lattice
            // constant, since a corner may lie exactly on the edge of the square.
            EXPECT_GE(u, -1e-4);
            EXPECT_GE(v, -1e-4);
            EXPECT_LE(u, side + 1e-4);
            EXPECT_LE(v, side + 1e-4);
        }
    }
}

// The table of 24 points has three parts: 0 to 7 are the atom sites, 8 to 15 the cell corners, and
// 16 to 23 the bond vectors. Vectors 16 + k belong to sites 0, 1, 4 and 5, vectors 20 + k to sites
// 2, 3, 6 and 7. For example, site 0 plus vector 19 is (q, q, q), which is site 2, the partner in
// slot 3.
TEST(SiCellGeometry, UnturnedTablesHoldTheDiamondSites)
{
    // The expected values are formed as float products so that the points can be compared exactly;
    // the two checks after the loop tie them to plain decimals.
    const float q = 1.4f * 0.25f, h = 1.4f * 0.5f, t = 1.4f * 0.75f, a = 1.4f;
    const SiPoint expected[24] = {
        {0, 0, 0},   {h, h, 0}, {q, q, q},    {t, t, q},  {h, 0, h},   {0, h, h},
        {t, q, t},   {q, t, t}, {0, 0, 0},    {0, 0, a},  {0, a, 0},   {0, a, a},
        {a, 0, 0},   {a, 0, a}, {a, a, 0},    {a, a, a},  {q, -q, -q}, {-q, q, -q},
        {-q, -q, q}, {q, q, q}, {-q, -q, -q}, {q, q, -q}, {q, -q, q},  {-q, q, q},
    };
    const SiCellGeometry geometry;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(geometry.getPoint(i), expected[i]);
        // Tables built before main must match those built now.
        EXPECT_EQ(earlyGeometry.getPoint(i), expected[i]);
    }
    EXPECT_FLOAT_EQ(q, 0.35f);
    EXPECT_FLOAT_EQ(t, 1.05f);

    // The corners come as a flat list of x, y, z triples in the order of table entries 8 to 15.
    const std::vector<float> corners = geometry.getCellCorners();
    ASSERT_EQ(corners.size(), 24u);
    for (int c = 0; c < 8; ++c)
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(corners[static_cast<unsigned>(3 * c + d)], expected[8 + c][d]);

    // Vector 16 + k is the exact opposite of vector 23 - k, which is what makes slot 3 - k the way
    // back. With k = 0, (q, -q, -q) is matched by (-q, q, q).
    for (int k = 0; k < 4; ++k)
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(geometry.getPoint(16 + k)[d], -geometry.getPoint(20 + 3 - k)[d]);
}

// Turning by 45 degrees about z maps (x, y) to ((x - y), (x + y)) / sqrt(2). Vector 16, (0.35,
// -0.35, -0.35), thus becomes (0.7 / 1.41421, 0, -0.35) = (0.494975, 0, -0.35), so every bond now
// lies in a plane of the volume's axes.
TEST(SiCellGeometry, TurnedBondVectorsInTheVolumeFrame)
{
    const float v = 0.494975f, c = 0.35f;
    const SiPoint expected[8] = {{v, 0, -c},  {-v, 0, -c}, {0, -v, c}, {0, v, c},
                                 {0, -v, -c}, {0, v, -c},  {v, 0, c},  {-v, 0, c}};
    SiCellGeometry geometry;
    geometry.rotate(0, 0, 45);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        for (int d = 0; d < 3; ++d) {
            EXPECT_NEAR(geometry.getPoint(16 + k)[d], expected[k][d], 1e-5);
            // Exact equality is intended here: the same rotation of the same table has to give the
            // same floats before main and during the test.
            EXPECT_EQ(earlyTurnedGeometry.getPoint(16 + k)[d], geometry.getPoint(16 + k)[d]);
        }
    }
}

TEST(SiCellGeometry, RotatesAboutXThenYThenZ)
{
    // The first three cases fix the sense of each axis, and the combined ones fix the order. In
    // the fifth, turning about y first sends (1, 0, 0) to (0, 0, -1), which z then leaves alone;
    // with z first the result would be (0, 1, 0).
    const struct
    {
        SiPoint in;
        float ax, ay, az;
        SiPoint out;
    } cases[] = {
        {{0, 1, 2}, 90, 0, 0, {0, -2, 1}},
        {{1, 0, 2}, 0, 90, 0, {2, 0, -1}},
        {{1, 2, 0}, 0, 0, 90, {-2, 1, 0}},
        {{1, 0, 0}, 90, 90, 0, {0, 0, -1}}, // y after x; x after y would give 0, 1, 0
        {{1, 0, 0}, 0, 90, 90, {0, 0, -1}},
        {{1, 1, 0}, 0, 0, 45, {0, std::sqrt(2.0f), 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << ", " << c.ay << ", " << c.az);
        SiPoint p = c.in;
        SiCellGeometry::rotatePoint(p, c.ax, c.ay, c.az);
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(p[d], c.out[d], 1e-6);
    }
}

// Bonding writes both ends in one call, so the atoms can't disagree about a bond. The atoms here
// have no cell, and their voxel index of -1 means that they lie in no voxel.
TEST(SiAtom, BondPairsSlotKWithThreeMinusK)
{
    SiAtom a(nullptr, false), b(nullptr, false), c(nullptr, true);
    EXPECT_EQ(a.getState(), SiAtom::stateSilicon);
    EXPECT_EQ(c.getState(), SiAtom::stateFixed);
    EXPECT_EQ(a.getVoxelIndex(), -1);

    SiAtom::bond(&a, &b, 1);
    EXPECT_EQ(a.getBond(1), &b);
    EXPECT_EQ(b.getBond(2), &a);
    EXPECT_EQ(a.getBondCount(), 1);

    // Valid slots are 0 to 3. Slot 4 has no counterpart at 3 - k, so the call must leave both
    // atoms untouched.
    SiAtom::bond(&a, &c, 4);
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_NE(a.getBond(k), &c);
        EXPECT_EQ(c.getBond(k), nullptr);
    }

    // Rebonding a's slot 1 lets go of b, so b keeps no pointer to a.
    SiAtom::bond(&a, &c, 1);
    EXPECT_EQ(a.getBond(1), &c);
    EXPECT_EQ(c.getBond(2), &a);
    EXPECT_EQ(b.getBond(2), nullptr);
}

// Bonds are plain pointers that don't keep the partner alive. An atom that goes away therefore has
// to clear the slots that point back at it, or its partners would be left with dangling pointers.
TEST(SiAtom, FreeingAnAtomEmptiesItsPartnersBackSlots)
{
    SiAtom silicon(nullptr, false), fixed(nullptr, true), other(nullptr, false);
    {
        auto atom = boost::make_shared<SiAtom>(nullptr, false);
        SiAtom::bond(atom.get(), &silicon, 0);
        SiAtom::bond(atom.get(), &fixed, 2);
        SiAtom::bond(&other, &silicon, 1);
        // The two bonds sit in slots 3 and 2 of the silicon atom, facing slot 0 of the short-lived
        // atom and slot 1 of the other one.
        EXPECT_EQ(silicon.getBondCount(), 2);
    }
    // The atom was freed at the end of the block. Only the slots that faced it are empty; the bond
    // to the other atom must survive.
    EXPECT_EQ(silicon.getBond(3), nullptr);
    EXPECT_EQ(fixed.getBond(1), nullptr);
    EXPECT_EQ(silicon.getBondCount(), 1);
    EXPECT_EQ(silicon.getBond(2), &other);
    // A fixed atom reports four bonds whatever its slots hold, and here all four are empty.
    EXPECT_EQ(fixed.getBondCount(), 4);

    // Unlinking clears both ends in the same way while the atom itself lives on.
    other.unlink();
    EXPECT_EQ(silicon.getBond(2), nullptr);
    EXPECT_EQ(other.getBond(1), nullptr);
}

namespace {

// A centre atom with up to four partners, each with some further partners of
// one state in its slots other than the one pointing back.
struct Slot
{
    // A negative state also makes the extras of this slot irrelevant, since there is no partner to
    // hang them on.
    int partnerState; // -1: slot empty
    int extras;
    int extraState;
};

struct Star
{
    // Owns all atoms of the star. They are allocated one by one, so the raw pointers in the bonds
    // stay valid while the vector grows.
    std::vector<boost::shared_ptr<SiAtom>> atoms;
    SiAtom* centre;

    // Three extras are the most a partner can take, because its fourth slot holds the centre; for
    // a larger number the loop simply runs out of slots.
    Star(int centreState, const Slot (&partners)[4])
    {
        centre = add(centreState);
        for (unsigned k = 0; k < 4; ++k) {
            if (partners[k].partnerState < 0)
                continue;
            SiAtom* partner = add(partners[k].partnerState);
            SiAtom::bond(centre, partner, k);
            int left = partners[k].extras;
            for (unsigned m = 0; m < 4 && left > 0; ++m) {
                // Bonding over this slot would replace the bond to the centre and so detach the
                // partner from the star.
                if (m == 3 - k)
                    continue;
                SiAtom::bond(partner, add(partners[k].extraState), m);
                --left;
            }
        }
    }

    // The state is set after construction because the constructor's flag can't express an absent
    // atom.
    SiAtom* add(int state)
    {
        atoms.push_back(boost::make_shared<SiAtom>(nullptr, false));
        atoms.back()->setState(state);
        return atoms.back().get();
    }
};

} // namespace

// Bond and second neighbour counts skip absent atoms, and each remaining partner adds its own
// bonds minus the one leading back. In "one partner short" that is 3 + 3 + 2 = 8. Partners are
// sorted by their bond count: four bonds make a bulk atom, fewer a surface atom, and fixed ones
// count as bulk. The outermost atoms have a single bond, so silicon ones land in the surface
// column.
TEST(SiAtom, NeighbourCounts)
{
    // In "absent partner" the two groups of results differ on purpose: the absent atom is left out
    // of the 2 bonds and 6 second neighbours, yet it has four bonds of its own and is sorted as
    // bulk, and its three extras bring the second surface count to 9.
    const struct
    {
        const char* name;
        int centreState;
        Slot partners[4];
        int bonds, second;
        unsigned surface, bulk;
        int secondSurface, secondBulk;
    } cases[] = {
        {"four fixed partners", 1, {{3, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}}, 4, 12, 0, 4, 0, 0},
        {"bulk atom", 1, {{1, 3, 1}, {1, 3, 1}, {1, 3, 1}, {1, 3, 1}}, 4, 12, 0, 4, 12, 0},
        {"three full partners", 1, {{1, 3, 1}, {1, 3, 1}, {-1, 0, 0}, {1, 3, 1}}, 3, 9, 0, 3, 9, 0},
        {"one partner short", 1, {{1, 3, 1}, {1, 3, 1}, {1, 2, 1}, {-1, 0, 0}}, 3, 8, 1, 2, 8, 0},
        {"fixed second neighbours",
         1,
         {{1, 3, 3}, {1, 1, 3}, {-1, 0, 0}, {-1, 0, 0}},
         2,
         4,
         1,
         1,
         0,
         4},
        {"absent partner", 1, {{1, 3, 1}, {0, 3, 1}, {-1, 0, 0}, {1, 3, 1}}, 2, 6, 0, 3, 9, 0},
        {"absent second neighbours",
         1,
         {{1, 3, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}},
         1,
         0,
         1,
         0,
         0,
         0},
        {"fixed centre", 3, {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {1, 0, 0}}, 4, 0, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Star star(c.centreState, c.partners);
        EXPECT_EQ(star.centre->getBondCount(), c.bonds);
        EXPECT_EQ(star.centre->getSecondNeighbourCount(), c.second);
        // The start values match no expected result, so an output that is never written, or is
        // added to instead of set, makes the check fail.
        unsigned surface = 99, bulk = 99;
        star.centre->countNeighbourTypes(surface, bulk);
        EXPECT_EQ(surface, c.surface);
        EXPECT_EQ(bulk, c.bulk);
        int secondSurface = 99, secondBulk = 99;
        star.centre->countSecondNeighbourTypes(secondSurface, secondBulk);
        EXPECT_EQ(secondSurface, c.secondSurface);
        EXPECT_EQ(secondBulk, c.secondBulk);
    }
}

// A new cell bonds those of its eight atoms whose partners lie in the same cell. The remaining
// slots wait for link to join neighbouring cells.
TEST(SiCell, CreatesEightAtomsWithTheInnerBonds)
{
    SiCell cell({1, 2, 3});
    ASSERT_EQ(cell.getAtoms().size(), 8u);
    const struct
    {
        int atom;
        unsigned slot;
        int partner;
    } bonds[] = {{0, 3, 2}, {1, 2, 2}, {1, 3, 3}, {2, 2, 4}, {2, 3, 5}, {4, 3, 6}, {5, 3, 7}};
    for (const auto& b : bonds) {
        SCOPED_TRACE(testing::Message() << b.atom << " slot " << b.slot);
        EXPECT_EQ(cell.getAtom(b.atom)->getBond(b.slot), cell.getAtom(b.partner).get());
        EXPECT_EQ(cell.getAtom(b.partner)->getBond(3 - b.slot), cell.getAtom(b.atom).get());
    }
    // Seven bonds with two ends each. The exact total proves that nothing beyond the listed bonds
    // was made.
    EXPECT_EQ(occupiedSlots(cell), 14);

    const SiCellGeometry geometry;
    for (int site = 0; site < 8; ++site) {
        SCOPED_TRACE(site);
        const SiAtom& atom = *cell.getAtom(site);
        EXPECT_EQ(atom.getState(), SiAtom::stateSilicon);
        EXPECT_EQ(atom.getCell(), &cell);
        EXPECT_EQ(cell.getSiteIndex(&atom), site);
        EXPECT_EQ(cell.getAtomIndex(cell.getAtom(site)), site);
        // Every bond vector ends on the partner it names.
        for (unsigned k = 0; k < 4; ++k)
            if (const SiAtom* partner = atom.getBond(k)) {
                SiPoint end, there;
                geometry.getBondEnd(atom, k, end);
                geometry.getAtomPosition(*partner, there);
                EXPECT_LT(distance(end, there), 1e-5f) << "slot " << k;
            }
    }
    // An atom without a cell is found nowhere and is placed at the origin, and a null pointer is
    // looked up without harm; both lookups answer -1.
    SiAtom stranger(nullptr, false);
    EXPECT_EQ(cell.getSiteIndex(&stranger), -1);
    EXPECT_EQ(cell.getAtomIndex(boost::shared_ptr<SiAtom>()), -1);
    SiPoint origin;
    geometry.getAtomPosition(stranger, origin);
    EXPECT_EQ(origin, (SiPoint{0, 0, 0}));

    cell.translate({1, 1, 1});
    EXPECT_EQ(cell.getOrigin(), (SiPoint{2, 3, 4}));
    // The turn is about the coordinate origin, not the cell's own corner, so (2, 3, 4) moves to
    // (-3, 2, 4).
    cell.rotate(0, 0, 90);
    EXPECT_NEAR(cell.getOriginX(), -3, 1e-6);
    EXPECT_NEAR(cell.getOriginY(), 2, 1e-6);
    EXPECT_NEAR(cell.getOriginZ(), 4, 1e-6);
}

// Six directions make bonds, nine in total. With the seven inside a cell that gives 16, exactly
// half of 8 atoms * 4 slots, so linking each cell in just these directions fills every slot away
// from the edge. Directions 12 and 0 must do nothing.
TEST(SiCell, LinkMakesTheBondsOfEachDirection)
{
    const struct
    {
        int direction;
        int di, dj, dk;
        std::vector<std::array<int, 3>> bonds; // this atom, slot, other atom
    } cases[] = {
        {10, 1, 0, 0, {{3, 2, 5}, {6, 1, 5}}},
        {11, 0, 0, 1, {{6, 3, 1}, {7, 2, 1}}},
        {15, 1, 0, 1, {{6, 2, 0}}},
        {19, 1, 1, 0, {{3, 1, 0}}},
        {20, 0, 1, 1, {{7, 3, 0}}},
        {22, 0, 1, 0, {{3, 3, 4}, {7, 1, 4}}},
        {12, 1, 1, 1, {}},
        {0, 1, 0, 0, {}},
    };
    const float a = SiCellGeometry::latticeConstant;
    const SiCellGeometry geometry;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction);
        SiCell cell({0, 0, 0});
        SiCell other({c.di * a, c.dj * a, c.dk * a});
        cell.link(other, c.direction);
        // Each cell starts with 14 occupied slots, hence 28, and every bond across the border
        // fills one slot on each side. Direction 10 makes two bonds and so reaches 32.
        EXPECT_EQ(occupiedSlots(cell) + occupiedSlots(other),
                  28 + 2 * static_cast<int>(c.bonds.size()));
        for (const auto& b : c.bonds) {
            const SiAtom& atom = *cell.getAtom(b[0]);
            const SiAtom* partner = other.getAtom(b[2]).get();
            const unsigned slot = static_cast<unsigned>(b[1]);
            EXPECT_EQ(atom.getBond(slot), partner);
            EXPECT_EQ(partner->getBond(3 - slot), &atom);
            // The geometry has to agree with the bond table. In direction 10, atom 3 at (1.05,
            // 1.05, 0.35) plus its slot 2 vector (0.35, -0.35, 0.35) gives (1.4, 0.7, 0.7), which
            // is atom 5 of the next cell.
            SiPoint end, there;
            geometry.getBondEnd(atom, slot, end);
            geometry.getAtomPosition(*partner, there);
            EXPECT_LT(distance(end, there), 1e-5f);
        }
    }
}

// A key of 0 means that there is no neighbour. It can't be confused with cell (0, 0, 0), since
// every direction that yields a neighbour raises at least one index.
TEST(SiLattice, NeighbourCellKeys)
{
    TotalVolume volume = makeVolume(10, 10, 10, allSilicon);
    SiLattice lattice(&volume);
    const int ni = lattice.getNi(), nj = lattice.getNj(), nk = lattice.getNk();
    ASSERT_EQ(ni, 11);
    ASSERT_EQ(nk, 8);
    // k runs fastest, then j, then i. With 11 x 11 x 8 cells, (2, 3, 4) has key 4 + 8 * (3 + 11 *
    // 2) = 204.
    auto key = [&](int i, int j, int k) { return k + nk * (j + nj * i); };
    const struct
    {
        int i, j, k, direction, expected;
    } cases[] = {
        {2, 3, 4, 10, key(3, 3, 4)},
        {2, 3, 4, 11, key(2, 3, 5)},
        {2, 3, 4, 15, key(3, 3, 5)},
        {2, 3, 4, 19, key(3, 4, 4)},
        {2, 3, 4, 20, key(2, 4, 5)},
        {2, 3, 4, 22, key(2, 4, 4)},
        {2, 3, 4, 12, 0},
        {2, 3, 4, -10, 0},
        {0, 0, 0, 22, nk},
        {ni - 1, 0, 0, 10, 0},
        {ni - 1, 0, 0, 22, key(ni - 1, 1, 0)},
        {0, 0, nk - 1, 11, 0},
        {0, 0, nk - 1, 10, key(1, 0, nk - 1)},
        {0, 0, nk - 1, 15, 0},
        {ni - 1, 0, 0, 19, 0},
        {0, nj - 1, 0, 19, 0},
        {0, nj - 1, 0, 11, key(0, nj - 1, 1)},
        {0, nj - 1, 3, 20, 0},
        {0, 3, nk - 1, 20, 0},
    };
    // The edge cases matter because a key past the border can look valid: from (0, 0, 7), going
    // one up in k without a range check would give 8, the key of cell (0, 1, 0).
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.i << ", " << c.j << ", " << c.k << " direction " << c.direction);
        EXPECT_EQ(lattice.getNeighbourCellKey(c.i, c.j, c.k, c.direction), c.expected);
        EXPECT_EQ(lattice.getCellKey(c.i, c.j, c.k), key(c.i, c.j, c.k));
    }
}

// The lattice object is still created, so callers must not read a non-null lattice as a sign that
// there are atoms.
TEST(SiLattice, VolumeWithoutSiliconHasNoCells)
{
    TotalVolume volume =
        makeVolume(6, 6, 6, [](unsigned x, unsigned, unsigned) { return x < 3 ? 4u : 0u; });
    volume.createSiLattice();
    ASSERT_TRUE(volume.getSiLattice());
    EXPECT_TRUE(volume.getSiLattice()->getCells().empty());
    for (unsigned count : atomCounts(volume))
        EXPECT_EQ(count, 0u);
}

TEST(SiLattice, SiliconBlockIsFullyBondedInside)
{
    const unsigned n = 24;
    TotalVolume volume = makeVolume(n, n, n, allSilicon);
    volume.createSiLattice();
    const SiLattice& lattice = *volume.getSiLattice();
    EXPECT_TRUE(lattice.getVirtualAtoms().empty());
    const SiCellGeometry& geometry = *lattice.getCellGeometry();
    // The lower faces belong to the block and the upper ones don't, just as truncating a
    // coordinate assigns it to a voxel.
    auto inBlock = [&](const SiPoint& p, float margin) {
        for (int d = 0; d < 3; ++d)
            if (!(p[d] >= margin && p[d] < n - margin))
                return false;
        return true;
    };

    int silicon = 0, interior = 0, surface = 0;
    forEachAtom(lattice, [&](const SiAtom& atom) {
        expectSymmetricBonds(atom);
        // Atoms in kept cells may lie outside the block and are absent; only their bond symmetry
        // is checked.
        if (atom.getState() != SiAtom::stateSilicon)
            return;
        ++silicon;
        SiPoint p;
        geometry.getAtomPosition(atom, p);
        for (unsigned k = 0; k < 4; ++k) {
            SiPoint end;
            geometry.getBondEnd(atom, k, end);
            const SiAtom* partner = atom.getBond(k);
            // A bond that ends inside the block always has its partner, so
            // no unit cell over silicon is missing or left unlinked.
            if (inBlock(end, 0)) {
                ASSERT_NE(partner, nullptr) << "slot " << k;
                EXPECT_EQ(partner->getState(), SiAtom::stateSilicon);
            }
            if (partner) {
                SiPoint there;
                geometry.getAtomPosition(*partner, there);
                // The limit is looser than for a single cell because coordinates reach 24 here and
                // floats are coarser at that size.
                EXPECT_LT(distance(end, there), 1e-4f);
            }
        }
        // Far enough from every face that partners and their partners are
        // inside the block too.
        if (inBlock(p, 1.5f)) {
            ++interior;
            EXPECT_EQ(atom.getBondCount(), 4);
            EXPECT_EQ(atom.getSecondNeighbourCount(), 12);
        } else if (atom.getBondCount() < 4) {
            ++surface;
        }
    });
    EXPECT_GT(interior, 0);
    EXPECT_GT(surface, 0);
    // Eight atoms per cube of edge 1.4, give or take the atoms on the faces.
    const double expected = n * n * n * 8 / (1.4 * 1.4 * 1.4);
    EXPECT_NEAR(silicon, expected, 0.02 * expected);
}

TEST(SiLattice, AtomStatesFollowTheCellMaterials)
{
    // Other material below, silicon in the middle, empty on top, placed away
    // from the origin.
    const Util::Vector3D position(-3.5, 2.25, 1.0);
    const unsigned sx = 8, sy = 7, sz = 9;
    // The column at x = 0 is left empty beside the silicon, so absent atoms also occur within the
    // volume and not just around it.
    auto material = [](unsigned x, unsigned, unsigned z) -> unsigned {
        if (z < 2)
            return 4;
        if (z < 5)
            return x == 0 ? 0u : 1u;
        return 0;
    };
    TotalVolume volume = makeVolume(sx, sy, sz, material, position);
    volume.createSiLattice();
    const SiLattice& lattice = *volume.getSiLattice();
    const SiCellGeometry& geometry = *lattice.getCellGeometry();
    ASSERT_FALSE(lattice.getCells().empty());

    std::map<int, unsigned> siliconPerCell;
    std::map<int, int> states;
    for (const auto& entry : lattice.getCells()) {
        bool touchesSilicon = false;
        for (const auto& atomPtr : entry.second->getAtoms()) {
            const SiAtom& atom = *atomPtr;
            ++states[atom.getState()];
            SiPoint p;
            geometry.getAtomPosition(atom, p);
            // Atom positions include the volume's position; voxel indices need it taken off again.
            const float qx = p[0] - static_cast<float>(position.x),
                        qy = p[1] - static_cast<float>(position.y),
                        qz = p[2] - static_cast<float>(position.z);
            // This has to come before the conversion to unsigned: -0.4 would truncate to voxel 0,
            // and values of -1 or below have no defined result.
            const bool outside = qx < 0 || qy < 0 || qz < 0 || qx >= sx || qy >= sy || qz >= sz;
            if (outside) {
                EXPECT_EQ(atom.getVoxelIndex(), -1);
                EXPECT_EQ(atom.getState(), SiAtom::stateAbsent);
                continue;
            }
            const unsigned x = static_cast<unsigned>(qx), y = static_cast<unsigned>(qy),
                           z = static_cast<unsigned>(qz);
            ASSERT_EQ(atom.getVoxelIndex(), static_cast<int>(volume.index(x, y, z)));
            switch (material(x, y, z)) {
            case 0:
                EXPECT_EQ(atom.getState(), SiAtom::stateAbsent);
                break;
            case 1:
                EXPECT_EQ(atom.getState(), SiAtom::stateSilicon);
                ++siliconPerCell[atom.getVoxelIndex()];
                touchesSilicon = true;
                break;
            default:
                EXPECT_EQ(atom.getState(), SiAtom::stateFixed);
                // Fixed atoms count as fully bonded even where the cells around them were never
                // created.
                EXPECT_EQ(atom.getBondCount(), 4);
                break;
            }
        }
        // A cell is created only where at least one of its atoms is silicon; its other atoms may
        // be fixed, absent or outside the volume.
        EXPECT_TRUE(touchesSilicon) << "cell " << entry.first << " holds no silicon atom";
    }
    // Makes sure that each branch above was really taken, so the test can't pass on an unsuitable
    // volume.
    EXPECT_GT(states[SiAtom::stateAbsent], 0);
    EXPECT_GT(states[SiAtom::stateSilicon], 0);
    EXPECT_GT(states[SiAtom::stateFixed], 0);

    // Each silicon cell counts exactly the silicon atoms lying in it.
    const std::vector<unsigned> counts = atomCounts(volume);
    unsigned total = 0;
    // Runs over all voxels and not just those in the map, so a count left on an empty or fixed
    // voxel is noticed too.
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const auto found = siliconPerCell.find(static_cast<int>(i));
        EXPECT_EQ(counts[i], found == siliconPerCell.end() ? 0u : found->second) << "cell " << i;
        total += counts[i];
    }
    EXPECT_EQ(total, static_cast<unsigned>(states[SiAtom::stateSilicon]));
}

TEST(SiLattice, RebuildingStartsAtomCountsFromZero)
{
    auto halfSilicon = [](unsigned, unsigned, unsigned z) { return z < 4 ? 1u : 0u; };
    TotalVolume once = makeVolume(9, 9, 9, halfSilicon);
    once.createSiLattice();
    const std::vector<unsigned> expected = atomCounts(once);
    unsigned total = 0;
    for (unsigned count : expected)
        total += count;
    // Without any atoms the comparisons below would hold trivially.
    ASSERT_GT(total, 0u);

    TotalVolume twice = makeVolume(9, 9, 9, halfSilicon);
    twice.createSiLattice();
    twice.createSiLattice();
    // If building added to the existing counts, every value would be doubled here.
    EXPECT_EQ(atomCounts(twice), expected);

    // Counts left by anything else are dropped as well.
    Voxel* cells = twice.lockVoxels();
    for (std::size_t i = 0; i < twice.getCellCount(); ++i)
        cells[i].setAtomCount(77);
    twice.unlockVoxels();
    twice.createSiLattice();
    EXPECT_EQ(atomCounts(twice), expected);
}

// Somebody may keep an atom longer than its lattice. The atom then has to survive alone, with no
// pointers to the freed neighbours.
TEST(SiLattice, ReleasedLatticeUnlinksAtomsStillHeld)
{
    TotalVolume volume = makeVolume(8, 8, 8, allSilicon);
    volume.createSiLattice();
    boost::shared_ptr<SiLattice> old = volume.getSiLattice();
    boost::shared_ptr<SiAtom> held;
    // The visitor only gets a reference, so the shared pointer that keeps the atom alive is
    // fetched from its cell. An atom with four bonds is chosen so that every slot has something to
    // clear.
    forEachAtom(*old, [&](const SiAtom& atom) {
        if (!held && atom.getBondCount() == 4 && atom.getState() == SiAtom::stateSilicon)
            held = atom.getCell()->getAtom(atom.getCell()->getSiteIndex(&atom));
    });
    ASSERT_TRUE(held);

    // A new lattice leaves the old one intact for whoever still holds it.
    volume.createSiLattice();
    EXPECT_NE(volume.getSiLattice(), old);
    EXPECT_EQ(held->getBondCount(), 4);
    expectSymmetricBonds(*held);

    // This drops the last reference to the old lattice, as the volume already holds the new one.
    // All its atoms except the held one are freed.
    old.reset();
    for (unsigned k = 0; k < 4; ++k)
        EXPECT_EQ(held->getBond(k), nullptr) << "slot " << k;
    EXPECT_EQ(held->getBondCount(), 0);
}

TEST(SiLattice, BuildingTakesTheCellMutexItself)
{
    TotalVolume volume = makeVolume(6, 6, 6, allSilicon);
    // Atomic because this thread reads the flag while the builder may be writing it.
    std::atomic<bool> built(false);
    volume.lockVoxels();
    std::thread builder([&] {
        volume.createSiLattice();
        built = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // EXPECT is used because an early return would destroy a thread that hasn't been joined, which
    // ends the program. A builder that starts late leaves the flag false as well, so a slow
    // machine causes no failure.
    EXPECT_FALSE(built) << "the lattice was built while another thread held the cells";
    volume.unlockVoxels();
    builder.join();
    EXPECT_TRUE(built);

    // Building released the mutex again.
    std::future<bool> relock = std::async(std::launch::async, [&] {
        volume.lockVoxels();
        volume.unlockVoxels();
        return true;
    });
    ASSERT_EQ(relock.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(volume.getSiLattice());
    EXPECT_FALSE(volume.getSiLattice()->getCells().empty());
}
