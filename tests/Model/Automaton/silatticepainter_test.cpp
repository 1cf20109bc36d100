/*
 * These tests check what the lattice painter gathers for drawing, by reading back its vertex and
 * instance lists rather than any pixels. Options and cut planes are set on the volume's painter,
 * update turns the lattice into lists, and painting uses those lists until the next update. The
 * expected content is derived from the lattice itself, with atoms looked up by their rounded
 * position. Gathering needs a current OpenGL context, which the fixture supplies and one test
 * deliberately goes without. The sphere mesh and the atom colours need neither a volume nor a
 * context and are tested on their own.
 */
#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/silatticepainter.h"
#include "Model/Automaton/spheremesh.h"
#include "Model/Automaton/totalvolume.h"
#include "support/testvolumes.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

using Model::Automaton::buildSphereMesh;
using Model::Automaton::SiAtom;
using Model::Automaton::SiLattice;
using Model::Automaton::SiLatticePainter;
using Model::Automaton::SiPoint;
using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;

namespace {

const unsigned Silicon = 1;

// The lattice is already built on return, so a test only has to set options and update the
// painter.
std::unique_ptr<TotalVolume> siliconVolume(unsigned size, Util::Vector3D position)
{
    std::unique_ptr<TotalVolume> volume(
        new TotalVolume(size, size, size, 1, 1, 1, position,
                        TestSupport::cellIds(size, size, size, [](unsigned, unsigned, unsigned) {
                            return Silicon;
                        })));
    volume->createSiLattice();
    return volume;
}

using Key = std::array<long, 3>;

// A position rounded to 1e-3, for matching points.
Key keyOf(const float* p)
{
    // Rounding hides small float differences between the painter's arithmetic and the test's.
    // Neighbouring atoms are about 0.6 apart, some 600 units, so two atoms can't share a key.
    return {std::lround(p[0] * 1000), std::lround(p[1] * 1000), std::lround(p[2] * 1000)};
}

// The lattice's atoms by volume-local position.
std::map<Key, const SiAtom*> atomsByPosition(const TotalVolume& volume)
{
    // The pointers are borrowed from the lattice, so the map is usable only as long as the volume
    // keeps that lattice.
    std::map<Key, const SiAtom*> atoms;
    const auto lattice = volume.getSiLattice();
    const Util::Vector3D at = volume.getPosition();
    for (const auto& entry : lattice->getCells()) {
        for (const auto& atom : entry.second->getAtoms()) {
            SiPoint p;
            lattice->getCellGeometry()->getAtomPosition(*atom, p);
            // The painter works relative to the volume, so the volume's position is taken off
            // before the key is formed.
            const float local[3] = {p[0] - float(at.x), p[1] - float(at.y), p[2] - float(at.z)};
            atoms[keyOf(local)] = atom.get();
        }
    }
    return atoms;
}

// Gives each test a current context on an offscreen surface. A failed assertion in SetUp skips the
// test body, so no test runs with half the setup.
class LatticeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
    }
    // The volume is local to the test body and is already gone by now, so its painter was
    // destroyed while the context was still current.
    void TearDown() override { context.doneCurrent(); }

    // Declared before the context so that it is destroyed after it.
    QOffscreenSurface surface;
    QOpenGLContext context;
};

} // namespace

TEST(SphereMeshTest, LevelsGiveTheSubdividedIcosahedron)
{
    // 20 triangles, four times as many per level; 9 floats each.
    struct Case
    {
        int level;
        std::size_t floats;
    } cases[] = {{0, 180}, {1, 720}, {2, 2880}, {5, 180}, {-1, 180}};
    // Level 2 has 20 * 4 * 4 = 320 triangles and thus 2880 floats. Levels 5 and -1 are outside the
    // supported range and fall back to the plain icosahedron.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::vector<float> mesh = buildSphereMesh(c.level);
        ASSERT_EQ(c.floats, mesh.size());
        for (std::size_t t = 0; t < mesh.size(); t += 9) {
            const float* p = &mesh[t];
            // Every corner must lie on the unit sphere, including those added by subdividing
            // edges, whose midpoints lie inside it until they are pushed out.
            for (int v = 0; v < 3; ++v)
                EXPECT_NEAR(1.0,
                            std::sqrt(p[3 * v] * p[3 * v] + p[3 * v + 1] * p[3 * v + 1] +
                                      p[3 * v + 2] * p[3 * v + 2]),
                            1e-5);
            // Counter-clockwise from outside: the normal points away from
            // the centre.
            const float u[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
            const float w[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
            // Cross product of the two edges that leave the first corner; swapping two corners
            // would flip its sign.
            const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                u[0] * w[1] - u[1] * w[0]};
            // The sum of the corners points from the centre towards the triangle. Only the sign of
            // the product counts, so it needn't be divided by three.
            EXPECT_GT(n[0] * (p[0] + p[3] + p[6]) + n[1] * (p[1] + p[4] + p[7]) +
                          n[2] * (p[2] + p[5] + p[8]),
                      0.0f);
        }
    }
}

// Second neighbours matter only in the two rows with three bonds: 0 of them give orange, 9 give
// blue. A fixed atom reports four bonds even with empty slots and gets the same yellow as a fully
// bonded one.
TEST(AtomColourTest, BondAndSecondNeighbourCountsPickTheColour)
{
    // Atom a with k silicon partners; for the blue row each of its three
    // partners has three further partners (3 * 3 = 9 second neighbours).
    struct Case
    {
        const char* name;
        int partners;
        bool fullPartners;
        bool fixed;
        std::array<int, 3> rgb;
    } cases[] = {
        {"three bonds, few second neighbours", 3, false, false, {255, 127, 0}},
        {"three bonds, nine second neighbours", 3, true, false, {0, 0, 255}},
        {"two bonds", 2, false, false, {127, 255, 127}},
        {"one bond", 1, false, false, {255, 255, 0}},
        {"fixed", 0, false, true, {255, 255, 0}},
        {"four bonds", 4, false, false, {255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<SiAtom>> atoms;
        atoms.emplace_back(new SiAtom(nullptr, c.fixed));
        SiAtom* a = atoms[0].get();
        // Partners fill the slots from 0 upwards, so b is always reached through slot k and points
        // back through 3 - k.
        for (int k = 0; k < c.partners; ++k) {
            atoms.emplace_back(new SiAtom(nullptr, false));
            SiAtom* b = atoms.back().get();
            SiAtom::bond(a, b, unsigned(k));
            if (!c.fullPartners)
                continue;
            // b's slot 3 - k holds a; fill three others.
            for (unsigned j = 0; j < 4; ++j) {
                // Bonding over this slot would cut b off from a and lower the bond count under
                // test.
                if (j == unsigned(3 - k))
                    continue;
                atoms.emplace_back(new SiAtom(nullptr, false));
                SiAtom::bond(b, atoms.back().get(), j);
            }
        }
        std::uint8_t rgb[3];
        SiLatticePainter::atomColor(*a, rgb);
        EXPECT_EQ(c.rgb[0], rgb[0]);
        EXPECT_EQ(c.rgb[1], rgb[1]);
        EXPECT_EQ(c.rgb[2], rgb[2]);
        // Atoms let go of each other before any is freed.
        for (auto& atom : atoms)
            atom->unlink();
    }
}

TEST(LatticeViewWithoutContextTest, UpdateSwitchesTheDrawingOptionsOff)
{
    // The test means nothing if a context is still current from elsewhere, so it stops here in
    // that case.
    ASSERT_EQ(nullptr, QOpenGLContext::currentContext());
    auto volume = siliconVolume(3, Util::Vector3D());
    TotalVolumePainter* painter = volume->getPainter();
    painter->setRenderSiAtoms(true);
    painter->setRenderSiLinks(true);
    painter->setRenderSiUnitCells(true);
    painter->setRenderSiUnitCellOutlines(true);
    painter->setRenderSurfaceAtomsOnly(false);
    // Without a context nothing can be uploaded, so the four options that draw something are
    // reset. Their getters then tell the truth about what is shown.
    painter->update();
    EXPECT_FALSE(painter->getRenderSiAtoms());
    EXPECT_FALSE(painter->getRenderSiLinks());
    EXPECT_FALSE(painter->getRenderSiUnitCells());
    EXPECT_FALSE(painter->getRenderSiUnitCellOutlines());
    // This one is a filter and not something to draw; it was false before and must stay so.
    EXPECT_FALSE(painter->getRenderSurfaceAtomsOnly());
}

// Draws a volume with all atoms, then with surface atoms only, and compares both results with the
// lattice. The same view reference and atom map serve both rounds, since an update refills the
// painter's lists but leaves the lattice in place.
TEST_F(LatticeViewTest, SpheresAndBondsFollowTheDrawingRules)
{
    // The volume away from the origin: the lattice's world positions are
    // drawn relative to the volume.
    auto volume = siliconVolume(4, Util::Vector3D(30, -20, 5));
    TotalVolumePainter* painter = volume->getPainter();
    painter->setRenderSiAtoms(true);
    painter->setRenderSiLinks(true);
    painter->setRenderSurfaceAtomsOnly(false);
    painter->update();
    const SiLatticePainter& view = painter->getLatticePainter();
    const auto atoms = atomsByPosition(*volume);

    // The mesh is the one of level 2, with 2880 floats for positions and as many for normals.
    EXPECT_EQ(2u * 2880, view.getSphereVertices().size()) << "positions, then normals";
    std::size_t present = 0, interior = 0;
    for (const auto& entry : atoms) {
        present += entry.second->getState() != SiAtom::stateAbsent;
        interior += entry.second->getState() != SiAtom::stateAbsent &&
                    !SiLatticePainter::isSurfaceAtom(*entry.second);
    }
    // Without fully bonded atoms the surface-only half of the test would have nothing to remove.
    ASSERT_GT(interior, 0u);
    EXPECT_EQ(present, view.getAtomInstances().size());
    for (const auto& instance : view.getAtomInstances()) {
        const auto found = atoms.find(keyOf(instance.position));
        ASSERT_NE(atoms.end(), found);
        EXPECT_NE(SiAtom::stateAbsent, found->second->getState());
    }

    // Each segment starts at a silicon atom and ends at a silicon partner
    // (which draws the same bond back) or halfway to an absent one.
    const std::vector<float>& links = view.getLinkVertices();
    ASSERT_FALSE(links.empty());
    // Two end points with three coordinates each.
    ASSERT_EQ(0u, links.size() % 6);
    // A multiset, so that a segment drawn twice is noticed: the count of the reversed segment has
    // to be exactly 1.
    std::multiset<std::pair<Key, Key>> segments;
    for (std::size_t i = 0; i < links.size(); i += 6)
        segments.insert({keyOf(&links[i]), keyOf(&links[i + 3])});
    std::size_t toMidpoints = 0;
    for (const auto& segment : segments) {
        const auto from = atoms.find(segment.first);
        ASSERT_NE(atoms.end(), from);
        EXPECT_EQ(SiAtom::stateSilicon, from->second->getState());
        const auto to = atoms.find(segment.second);
        if (to != atoms.end() && to->second->getState() == SiAtom::stateSilicon) {
            EXPECT_EQ(1u, segments.count({segment.second, segment.first}));
            continue;
        }
        // Mirrors the start point at the segment's end to find where the full bond would lead.
        const Key far = {2 * segment.second[0] - segment.first[0],
                         2 * segment.second[1] - segment.first[1],
                         2 * segment.second[2] - segment.first[2]};
        bool absentEnd = false;
        // Doubling the rounded midpoint doubles its rounding error as well. A bond from 0 to 0.495
        // has its midpoint near 0.2475, key 247, and 2 * 247 = 494 misses the atom's key 495 by
        // one. The keys next to it are therefore tried too.
        for (long dx = -1; dx <= 1 && !absentEnd; ++dx)
            for (long dy = -1; dy <= 1 && !absentEnd; ++dy)
                for (long dz = -1; dz <= 1 && !absentEnd; ++dz) {
                    const auto end = atoms.find({far[0] + dx, far[1] + dy, far[2] + dz});
                    absentEnd =
                        end != atoms.end() && end->second->getState() == SiAtom::stateAbsent;
                }
        EXPECT_TRUE(absentEnd);
        ++toMidpoints;
    }
    // The volume's faces have to produce some half bonds, or the branch above was never tested.
    EXPECT_GT(toMidpoints, 0u);

    // Surface atoms only: the fully bonded atoms lose sphere and bonds.
    painter->setRenderSurfaceAtomsOnly(true);
    painter->update();
    EXPECT_EQ(present - interior, view.getAtomInstances().size());
    // Only the start of a segment must be a surface atom; its other end may be an interior one
    // whose sphere is hidden.
    for (std::size_t i = 0; i < view.getLinkVertices().size(); i += 6) {
        const auto from = atoms.find(keyOf(&view.getLinkVertices()[i]));
        ASSERT_NE(atoms.end(), from);
        EXPECT_TRUE(SiLatticePainter::isSurfaceAtom(*from->second));
    }
}

// Follows one lattice through three states: complete, with one atom removed, and cut in half along
// x.
TEST_F(LatticeViewTest, ClipRegionAndCellBoxesAndWhatARepaintReads)
{
    auto volume = siliconVolume(4, Util::Vector3D());
    TotalVolumePainter* painter = volume->getPainter();
    painter->setRenderSiAtoms(true);
    painter->setRenderSurfaceAtomsOnly(false);
    painter->setRenderSiUnitCells(true);
    painter->setRenderSiUnitCellOutlines(true);
    painter->update();
    const SiLatticePainter& view = painter->getLatticePainter();
    const std::size_t cells = volume->getSiLattice()->getCells().size();
    // There is a single box of 36 corners, repeated at one origin per cell.
    EXPECT_EQ(36u * 3, view.getCellBoxVertices().size()) << "12 triangles of the box";
    EXPECT_EQ(cells * 3, view.getCellBoxOrigins().size());
    // Outlines are written out per cell: 12 edges with two ends make 24 points of three floats.
    EXPECT_EQ(cells * 24 * 3, view.getCellOutlineVertices().size());
    const std::size_t allAtoms = view.getAtomInstances().size();

    // The repaint draws the gathered atoms; a change of the live lattice
    // shows only after the next update.
    const auto& firstCell = volume->getSiLattice()->getCells().begin()->second;
    SiAtom* etched = nullptr;
    // Takes a silicon atom because it is certain to be drawn; an absent one would leave the count
    // unchanged.
    for (const auto& atom : firstCell->getAtoms()) {
        if (atom->getState() == SiAtom::stateSilicon) {
            etched = atom.get();
            break;
        }
    }
    ASSERT_NE(nullptr, etched);
    etched->setState(SiAtom::stateAbsent);
    painter->paintVolume(true, false, Util::Vector3D(0, 0, 100));
    EXPECT_EQ(allAtoms, view.getAtomInstances().size());
    painter->update();
    // Exactly the sphere of the changed atom is gone.
    EXPECT_EQ(allAtoms - 1, view.getAtomInstances().size());

    // Half the range on x: atoms and cells outside it are left out.
    const unsigned minimum[3] = {0, 0, 0};
    const unsigned maximum[3] = {2, 4, 4};
    // New cut planes have no effect on the lists until the update that follows.
    painter->setCutPlanes(minimum, maximum);
    painter->update();
    // The limit is one below the full count because the removed atom is still missing; staying
    // under it proves that the cut took away more.
    EXPECT_LT(view.getAtomInstances().size(), allAtoms - 1);
    EXPECT_GT(view.getAtomInstances().size(), 0u);
    for (const auto& instance : view.getAtomInstances())
        EXPECT_LE(instance.position[0], 2.0f + 1e-5f);
    // The check is on a cell's origin, so a cell that starts inside the range may still reach
    // beyond it.
    for (std::size_t i = 0; i < view.getCellBoxOrigins().size(); i += 3)
        EXPECT_LE(view.getCellBoxOrigins()[i], 2.0f + 1e-5f);
    // Outlines follow the same selection as the boxes. Each cell has 3 origin floats and 72
    // outline floats, so the ratio is 24.
    EXPECT_EQ(view.getCellBoxOrigins().size() * 24, view.getCellOutlineVertices().size());
}

// Here a context is current, so the update doesn't switch the option off: with no lattice the
// lists are just empty, and the setting is kept for when one is built.
TEST_F(LatticeViewTest, VolumeWithoutLatticeGathersNothing)
{
    auto volume = TestSupport::makeVolume(3, 3, 3, [](unsigned, unsigned, unsigned) { return 1u; });
    TotalVolumePainter* painter = volume->getPainter();
    painter->setRenderSiAtoms(true);
    painter->setRenderSiLinks(true);
    painter->setRenderSiUnitCells(true);
    painter->update();
    EXPECT_TRUE(painter->getLatticePainter().getAtomInstances().empty());
    EXPECT_TRUE(painter->getLatticePainter().getLinkVertices().empty());
    EXPECT_TRUE(painter->getLatticePainter().getCellBoxOrigins().empty());
    EXPECT_TRUE(painter->getRenderSiAtoms());
}
