#include "Model/Automaton/totalvolume.h"
#include "Model/ModelExtraction/cantilevermodelrule.h"
#include "Model/ModelExtraction/cantileverstructure.h"
#include "Model/ModelExtraction/envelopebuilder.h"
#include "Model/ModelExtraction/extractedmodel.h"
#include "Model/ModelExtraction/rectangularcuboidenvelope.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Model::Automaton::TotalVolume;
using Model::ModelExtraction::CantileverModelRule;
using Model::ModelExtraction::CantileverStructure;
using Model::ModelExtraction::EnvelopeBuilder;
using Model::ModelExtraction::ExtractedModel;
using Model::ModelExtraction::IStructure;
using Model::ModelExtraction::RectangularCuboidEnvelope;
using TestSupport::cellIds;
using TestSupport::MaterialAt;

namespace {

struct Box
{
    int x, y, z, sizeX, sizeY, sizeZ, material;
};

struct RuleCase
{
    const char* name;
    unsigned sx, sy, sz;
    MaterialAt materialAt;
    std::vector<Box> segments;
    // The whole netlist, empty when the rule finds no segment.
    const char* netlist;
};

// Netlist values, worked by hand for material 3 (density 8940, Young's
// modulus 7e10), cell volume V = 2.00129819772e-17:
//   c = N V 8940 33 / 140, l = 1 / (3 E (t^3 w / 12) / L^3).
//   10 x 2 x 1: N 20, c 8.43461e-13; w 2, L 10, t 1: k 3.5e7, l 2.85714e-08.
//   7 x 1 x 1:  N 7,  c 2.95211e-13; k 2.1e11 / 12 / 343, l 1.96e-08.
//   3 x 1 x 1:  N 3,  c 1.26519e-13; k 2.1e11 / 12 / 27, l 1.54286e-09.
//   2 x 1 x 1:  N 2,  c 8.43461e-14; k 2.1e11 / 12 / 8, l 4.57143e-10.
//   4 x 1 x 1:  N 4,  c 1.68692e-13; k 2.1e11 / 12 / 64, l 3.65714e-09.
const RuleCase cases[] = {
    // Anchor of silicon at x 0..1; a 10 x 2 x 1 box of material 3 beside it.
    // Only the x plane 2: the box is the free end, its walk meets the anchor
    // at once, and the segment is the box itself.
    {"single box along x",
     12,
     2,
     1,
     [](unsigned x, unsigned, unsigned) { return x < 2 ? 1u : 3u; },
     {{2, 0, 0, 10, 2, 1, 3}},
     "Model extracted by Fabrisca\nc1 1 0 8.43461e-13 \nl1 1 0 2.85714e-08 \n.end \n"},
    // The same box lying along y: its link is at index 2, the values agree.
    {"single box along y",
     2,
     12,
     1,
     [](unsigned, unsigned y, unsigned) { return y < 2 ? 1u : 3u; },
     {{0, 2, 0, 2, 10, 1, 3}},
     "Model extracted by Fabrisca\nc1 1 0 8.43461e-13 \nl1 1 0 2.85714e-08 \n.end \n"},
    // Anchor x 0..1 (all y, z); beam of material 3 at y 2, z 1, x 2..8; a
    // lone silicon cell at (4, 0, 0) adds the x planes 4 and 5. x planes
    // 2, 4, 5, 9 cut the beam into P1 [2,4), P2 [4,5) and the tip P3 [5,9),
    // whose one link is -x. P2 and P1 have two links each and a set -x
    // neighbour, so both are added; the walk stops at the anchor. Segment:
    // corner (2, 2, 1), length 4 + 1 + 2 = 7.
    {"merged beam along +x",
     10,
     3,
     2,
     [](unsigned x, unsigned y, unsigned z) {
         if (x < 2)
             return 1u;
         if (y == 2 && z == 1 && x <= 8)
             return 3u;
         return x == 4 && y == 0 && z == 0 ? 1u : 0u;
     },
     {{2, 2, 1, 7, 1, 1, 3}},
     "Model extracted by Fabrisca\nc1 1 0 2.95211e-13 \nl1 1 0 1.96e-08 \n.end \n"},
    // Mirrored: anchor at x 8..9, beam x 1..7, lone cell at (5, 0, 0). x
    // planes 1, 5, 6, 8; the tip [1,5) links at index 1; the segment starts
    // at the tip's corner and is again 4 + 1 + 2 = 7 long.
    {"merged beam along -x",
     10,
     3,
     2,
     [](unsigned x, unsigned y, unsigned z) {
         if (x >= 8)
             return 1u;
         if (y == 2 && z == 1 && x >= 1)
             return 3u;
         return x == 5 && y == 0 && z == 0 ? 1u : 0u;
     },
     {{1, 2, 1, 7, 1, 1, 3}},
     "Model extracted by Fabrisca\nc1 1 0 2.95211e-13 \nl1 1 0 1.96e-08 \n.end \n"},
    // Beam at z 1 from x 2 to 8, a silicon post under x 5. The box over the
    // post has three links, so the tip [6,9) alone is the segment.
    {"beam touched from below",
     10,
     1,
     2,
     [](unsigned x, unsigned, unsigned z) {
         if (x < 2)
             return 1u;
         if (z == 1)
             return x <= 8 ? 3u : 0u;
         return x == 5 ? 1u : 0u;
     },
     {{6, 0, 1, 3, 1, 1, 3}},
     "Model extracted by Fabrisca\nc1 1 0 1.26519e-13 \nl1 1 0 1.54286e-09 \n.end \n"},
    // Beams on both sides of a one-cell anchor at x 2: boxes in the order
    // beam [0,2), anchor, beam [3,7); two free ends in that order.
    {"two free ends",
     7,
     1,
     1,
     [](unsigned x, unsigned, unsigned) { return x == 2 ? 1u : 3u; },
     {{0, 0, 0, 2, 1, 1, 3}, {3, 0, 0, 4, 1, 1, 3}},
     "Model extracted by Fabrisca\nc1 1 0 8.43461e-14 \nl1 1 0 4.57143e-10 \n"
     "c2 2 0 1.68692e-13 \nl2 2 0 3.65714e-09 \n.end \n"},
    // Silicon boxes with one link each on both sides of a box of material 3
    // with two: no free end.
    {"silicon ends",
     3,
     1,
     1,
     [](unsigned x, unsigned, unsigned) { return x == 1 ? 3u : 1u; },
     {},
     ""},
    // A post of material 3 standing on silicon: its one link is along z.
    {"post", 1, 1, 2, [](unsigned, unsigned, unsigned z) { return z == 0 ? 1u : 3u; }, {}, ""},
    // Anchor x 0..1, beam x 2..5 two cells wide in y, and a silicon column
    // at x 7, y 1..3 whose y plane 1 cuts the beam lengthwise: both halves
    // link to the anchor and to each other, so neither is a free end.
    {"beam cut lengthwise",
     8,
     4,
     1,
     [](unsigned x, unsigned y, unsigned) {
         if (x < 2)
             return 1u;
         if (x <= 5)
             return y <= 1 ? 3u : 0u;
         return x == 7 && y >= 1 ? 1u : 0u;
     },
     {},
     ""},
};

TEST(CantileverRuleTest, FindsSegmentsAndWritesTheirNetlist)
{
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TotalVolume volume(c.sx, c.sy, c.sz, 1, 1, 1, Util::Vector3D(),
                           cellIds(c.sx, c.sy, c.sz, c.materialAt));
        boost::shared_ptr<ExtractedModel> model = EnvelopeBuilder(&volume).build();
        CantileverModelRule rule;
        boost::shared_ptr<IStructure> structure = rule.apply(model.get());

        const CantileverModelRule::EnvelopeList segments = rule.getSegments();
        ASSERT_EQ(segments.size(), c.segments.size());
        auto segment = segments.begin();
        for (const Box& want : c.segments) {
            const RectangularCuboidEnvelope& got = **segment++;
            EXPECT_EQ(got.getX(), want.x);
            EXPECT_EQ(got.getY(), want.y);
            EXPECT_EQ(got.getZ(), want.z);
            EXPECT_EQ(got.getSizeX(), want.sizeX);
            EXPECT_EQ(got.getSizeY(), want.sizeY);
            EXPECT_EQ(got.getSizeZ(), want.sizeZ);
            EXPECT_EQ(got.getMaterial(), want.material);
            EXPECT_EQ(got.getLinkCount(), 0);
        }
        if (c.segments.empty()) {
            EXPECT_FALSE(structure);
        } else {
            ASSERT_TRUE(structure);
            EXPECT_EQ(structure->netlistText().toStdString(), c.netlist);
        }
    }
}

TEST(CantileverRuleTest, WalkDirectionIsTheFirstOfMinusXPlusXMinusYElsePlusY)
{
    RectangularCuboidEnvelope other(0, 0, 0, 1, 1, 1, 1);
    const int expected[6] = {0, 1, 2, 3, 3, 3};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        RectangularCuboidEnvelope end(0, 0, 0, 1, 1, 1, 3);
        end.setNeighbour(k, &other);
        EXPECT_EQ(CantileverModelRule::walkDirection(end), expected[k]);
    }
}

// Material ids the table does not hold (16 and every id users add from
// 2000 up) take the generic row of ids 7 to 15: density 1000, modulus 7e10.
// 10 x 2 x 1 cells: c = 20 V 1000 33 / 140 = 9.43469e-14, l as for any
// material with modulus 7e10, 2.85714e-08.
TEST(CantileverStructureTest, MaterialsBeyondTheTableTakeTheGenericRow)
{
    const int materials[] = {7, 15, 16, 2000, 32766};
    for (int material : materials) {
        SCOPED_TRACE(material);
        CantileverStructure structure({boost::shared_ptr<RectangularCuboidEnvelope>(
            new RectangularCuboidEnvelope(0, 0, 0, 10, 2, 1, material))});
        EXPECT_EQ(structure.netlistText().toStdString(),
                  "Model extracted by Fabrisca\nc1 1 0 9.43469e-14 \nl1 1 0 2.85714e-08 \n.end \n");
    }
}

} // namespace
