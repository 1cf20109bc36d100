#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/materialfactory.h"
#include "Util/colorpalette.h"

#include <QRunnable>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;
using Model::Automaton::Voxel;
using Model::Geometry::BSPTree;
using Model::Geometry::QuadFace;
using Model::Materials::Material;
using Model::Materials::MaterialFactory;

namespace {

// Test materials, added to the catalogue under ids the built-in ones do not use.
enum : unsigned
{
    OpaqueA = 5001,
    OpaqueB = 5002,
    GlassA = 5003,
    GlassB = 5004,
    Invisible = 5005,
    BarelyOpaque = 5006,  // alpha 254/255: still translucent
    BarelyVisible = 5007, // alpha 1/255: translucent
    BelowVisible = 5008,  // alpha 0.5/255: not drawn
    NotInCatalogue = 4242,
};

struct Cell
{
    unsigned x, y, z, id;
    bool cut;
};

// Every cell of an sx x sy x sz volume, in x, y, z order, with an id drawn
// from ids and cut about one time in cutOneIn, from a fixed pseudo-random
// sequence that starts at seed.
std::vector<Cell> randomCells(unsigned sx, unsigned sy, unsigned sz,
                              const std::vector<unsigned>& ids, unsigned seed, unsigned cutOneIn)
{
    std::vector<Cell> cells;
    for (unsigned x = 0; x < sx; ++x)
        for (unsigned y = 0; y < sy; ++y)
            for (unsigned z = 0; z < sz; ++z) {
                seed = seed * 1103515245u + 12345u;
                cells.push_back(
                    {x, y, z, ids[(seed >> 16) % ids.size()], ((seed >> 8) % cutOneIn) == 0});
            }
    return cells;
}

class PainterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const struct
        {
            unsigned id;
            float color[4];
        } materials[] = {
            {OpaqueA, {1, 0, 0, 1}},
            {OpaqueB, {0, 1, 0, 1}},
            {GlassA, {0, 0, 1, 0.5f}},
            {GlassB, {1, 1, 0, 0.25f}},
            {Invisible, {1, 1, 1, 0}},
            {BarelyOpaque, {0.3f, 0.3f, 0.3f, 254.0f / 255}},
            {BarelyVisible, {0.3f, 0.3f, 0.3f, 1.0f / 255}},
            {BelowVisible, {0.3f, 0.3f, 0.3f, 0.5f / 255}},
        };
        for (const auto& m : materials) {
            ASSERT_TRUE(MaterialFactory::getInstance()->addMaterial(
                Material(int(m.id), QString("Test %1").arg(m.id), 1, 1, 0.3f, m.color)));
        }
    }

    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(8); }

    // A volume drawn with direct faces (render mode 0, set while it is
    // still empty) unless inStartMode.
    static std::unique_ptr<TotalVolume> makeVolume(unsigned sx, unsigned sy, unsigned sz,
                                                   const std::vector<Cell>& cells, float cellX = 1,
                                                   float cellY = 1, float cellZ = 1,
                                                   bool inStartMode = false)
    {
        std::unique_ptr<TotalVolume> volume(new TotalVolume(
            sx, sy, sz, cellX, cellY, cellZ, Util::Vector3D(), std::vector<unsigned>()));
        if (!inStartMode)
            volume->getPainter()->setRenderMode(0);
        Voxel* voxels = volume->lockVoxels();
        for (const Cell& c : cells) {
            Voxel& v = voxels[volume->index(c.x, c.y, c.z)];
            v.setMaterialId(c.id);
            if (c.cut)
                v.incrementCutCount();
        }
        volume->unlockVoxels();
        return volume;
    }

    static int countNormal(const std::vector<QuadFace>& faces, int normalIndex)
    {
        int n = 0;
        for (const QuadFace& f : faces)
            n += f.getNormalIndex() == normalIndex;
        return n;
    }
};

// A face key (x, y, z, face index) recovered from its corners; the lists
// must come out sorted by it.
std::tuple<int, int, int, int> faceKey(const QuadFace& face)
{
    float low[3] = {1e9f, 1e9f, 1e9f};
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a)
            low[a] = std::min(low[a], face.getVertex(k)[a]);
    const int index = face.getNormalIndex();
    // A high face lies on the far side of its cell.
    int cell[3] = {int(std::lround(low[0])), int(std::lround(low[1])), int(std::lround(low[2]))};
    if (index == 1)
        --cell[2];
    if (index == 3)
        --cell[1];
    if (index == 5)
        --cell[0];
    return std::make_tuple(cell[0], cell[1], cell[2], index);
}

bool sameFace(const QuadFace& a, const QuadFace& b)
{
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            if (a.getVertex(k)[i] != b.getVertex(k)[i])
                return false;
    for (int i = 0; i < 4; ++i)
        if (a.getFillColor()[i] != b.getFillColor()[i] ||
            a.getOutlineColor()[i] != b.getOutlineColor()[i])
            return false;
    return a.getNormal() == b.getNormal() && a.getMaterialId() == b.getMaterialId();
}

void expectSameFaces(const std::vector<QuadFace>& expected, const std::vector<QuadFace>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_TRUE(sameFace(expected[i], actual[i])) << "face " << i;
}

std::vector<QuadFace> walk(const boost::shared_ptr<BSPTree>& tree, const Util::Vector3D& eye)
{
    std::vector<QuadFace> faces;
    BSPTree::walkBackToFront(tree, eye, [&faces](const std::vector<QuadFace>& node) {
        faces.insert(faces.end(), node.begin(), node.end());
    });
    return faces;
}

} // namespace

TEST_F(PainterTest, NeighbourRulesGiveTheFaceCounts)
{
    struct Case
    {
        const char* name;
        unsigned first, second; // 0: no second cell
        bool secondCut;
        std::size_t opaque, translucent;
    } cases[] = {
        {"single opaque cell", OpaqueA, 0, false, 6, 0},
        {"two opaque cells of one material", OpaqueA, OpaqueA, false, 10, 0},
        {"two opaque cells of two materials", OpaqueA, OpaqueB, false, 10, 0},
        {"single translucent cell", GlassA, 0, false, 0, 6},
        {"two translucent cells of one material", GlassA, GlassA, false, 0, 10},
        {"two translucent cells of two materials", GlassA, GlassB, false, 0, 12},
        {"opaque against translucent", OpaqueA, GlassA, false, 6, 5},
        {"invisible cell", Invisible, 0, false, 0, 0},
        {"opaque against invisible", OpaqueA, Invisible, false, 6, 0},
        {"translucent against invisible", GlassA, Invisible, false, 0, 6},
        {"opaque against cut cell of its material", OpaqueA, OpaqueA, true, 6, 0},
        {"opaque against cut opaque cell", OpaqueA, OpaqueB, true, 6, 0},
        {"translucent against cut cell of its material", GlassA, GlassA, true, 0, 5},
        {"translucent against cut opaque cell", GlassA, OpaqueA, true, 0, 6},
        {"alpha 254/255 is translucent", BarelyOpaque, 0, false, 0, 6},
        {"alpha 1/255 is translucent", BarelyVisible, 0, false, 0, 6},
        {"alpha below 1/255 is not drawn", BelowVisible, OpaqueA, false, 6, 0},
        {"material outside the catalogue is opaque", NotInCatalogue, OpaqueA, false, 10, 0},
    };
    // The pair lies along each axis in turn, so that every neighbour is tried.
    const unsigned offsets[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        for (const auto& d : offsets) {
            SCOPED_TRACE(testing::Message() << c.name << ", pair along (" << d[0] << ", " << d[1]
                                            << ", " << d[2] << ")");
            std::vector<Cell> cells{{1, 1, 1, c.first, false}};
            if (c.second)
                cells.push_back({1 + d[0], 1 + d[1], 1 + d[2], c.second, c.secondCut});
            auto volume = makeVolume(4, 4, 4, cells);
            TotalVolumePainter* painter = volume->getPainter();
            painter->update();
            EXPECT_EQ(c.opaque, painter->getOpaqueFaces().size());
            EXPECT_EQ(c.translucent, painter->getTranslucentFaces().size());
        }
    }
}

TEST_F(PainterTest, LongColumnsKeepTheFaceCounts)
{
    // A 12 x 12 x 40 block: long runs of solid, empty and mixed cells along z.
    struct Change
    {
        unsigned z0, z1, id;
        bool cut;
        bool everyColumn; // else only the column (5, 5)
    };
    struct Case
    {
        const char* name;
        std::vector<Change> changes;
        unsigned zMin;
        std::size_t opaque, translucent;
    } cases[] = {
        {"solid block", {}, 0, 2208, 0},
        {"one empty cell inside", {{20, 21, 0, false, false}}, 0, 2214, 0},
        {"eight empty cells inside", {{16, 24, 0, false, false}}, 0, 2242, 0},
        {"one cut cell inside", {{20, 21, OpaqueA, true, false}}, 0, 2214, 0},
        {"one invisible cell inside", {{20, 21, Invisible, false, false}}, 0, 2214, 0},
        {"one translucent cell inside", {{20, 21, GlassA, false, false}}, 0, 2214, 0},
        // The glass shows only its top; the block gains 41 faces towards it
        // and loses the top face of that column.
        {"translucent run to the top", {{30, 40, GlassA, false, false}}, 0, 2248, 1},
        {"upper half empty", {{20, 40, 0, false, true}}, 0, 1248, 0},
        {"cut at z = 3", {}, 3, 2064, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Cell> cells;
        for (unsigned x = 0; x < 12; ++x)
            for (unsigned y = 0; y < 12; ++y)
                for (unsigned z = 0; z < 40; ++z)
                    cells.push_back({x, y, z, OpaqueA, false});
        for (const Change& change : c.changes) {
            for (Cell& cell : cells) {
                const bool column = change.everyColumn || (cell.x == 5 && cell.y == 5);
                if (column && cell.z >= change.z0 && cell.z < change.z1) {
                    cell.id = change.id;
                    cell.cut = change.cut;
                }
            }
        }
        auto volume = makeVolume(12, 12, 40, cells);
        TotalVolumePainter* painter = volume->getPainter();
        const unsigned minimum[3] = {0, 0, c.zMin};
        const unsigned maximum[3] = {12, 12, 40};
        painter->setCutPlanes(minimum, maximum);
        painter->update();
        EXPECT_EQ(c.opaque, painter->getOpaqueFaces().size());
        EXPECT_EQ(c.translucent, painter->getTranslucentFaces().size());
    }
}

TEST_F(PainterTest, RowsAroundSixteenCellsKeepTheFaceCounts)
{
    // Columns of 3 x 3 cells whose length (z) lies around multiples of 16,
    // with single cells changed beside those multiples. A solid a x b x c
    // block has 2 (ab + bc + ca) faces; a hole inside it adds the six faces
    // around the hole; a hole of two cells one above the other adds ten.
    struct Change
    {
        unsigned z, id;
        bool cut;
    };
    struct Case
    {
        const char* name;
        unsigned length;
        unsigned fill;                // material of every cell
        std::vector<unsigned> onlyAt; // when not empty: the only filled layers
        std::vector<Change> changes;  // to the centre column (1, 1)
        unsigned zMin, zMax;          // 0, 0: the whole column
        std::size_t opaque, translucent;
    } cases[] = {
        {"15 long", 15, OpaqueA, {}, {}, 0, 0, 198, 0},
        {"16 long", 16, OpaqueA, {}, {}, 0, 0, 210, 0},
        {"17 long", 17, OpaqueA, {}, {}, 0, 0, 222, 0},
        {"33 long", 33, OpaqueA, {}, {}, 0, 0, 414, 0},
        {"hole at z 15", 33, OpaqueA, {}, {{15, 0, false}}, 0, 0, 420, 0},
        {"hole at z 16", 33, OpaqueA, {}, {{16, 0, false}}, 0, 0, 420, 0},
        {"hole across z 15 and 16",
         33,
         OpaqueA,
         {},
         {{15, 0, false}, {16, 0, false}},
         0,
         0,
         424,
         0},
        {"cut cell at z 31", 33, OpaqueA, {}, {{31, OpaqueA, true}}, 0, 0, 420, 0},
        // The top face of the centre goes; the cell below and the four
        // around gain a face towards the hole: 414 - 1 + 1 + 4.
        {"hole in the top layer", 33, OpaqueA, {}, {{32, 0, false}}, 0, 0, 418, 0},
        // The six opaque faces around the glass show; the glass, hidden on
        // every side, shows none.
        {"glass at z 16", 33, OpaqueA, {}, {{16, GlassA, false}}, 0, 0, 420, 0},
        {"last layer only", 17, OpaqueA, {16}, {}, 0, 0, 30, 0},
        {"first layer only", 17, OpaqueA, {0}, {}, 0, 0, 30, 0},
        {"range z 1 to 32", 33, OpaqueA, {}, {}, 1, 32, 390, 0},
        {"range z 16 to 17", 33, OpaqueA, {}, {}, 16, 17, 30, 0},
        // Glass of one material shows only its outer surface; at the ends
        // of a narrowed range it shows the faces towards the glass beyond.
        {"glass column", 17, GlassA, {}, {}, 0, 0, 0, 2 * (9 + 51 + 51)},
        {"glass column, range z 1 to 16", 17, GlassA, {}, {}, 1, 16, 0, 2 * (9 + 45 + 45)},
    };
    for (const Case& c : cases) {
        std::vector<Cell> cells;
        for (unsigned x = 0; x < 3; ++x)
            for (unsigned y = 0; y < 3; ++y)
                for (unsigned z = 0; z < c.length; ++z) {
                    if (!c.onlyAt.empty() &&
                        std::find(c.onlyAt.begin(), c.onlyAt.end(), z) == c.onlyAt.end())
                        continue;
                    Cell cell{x, y, z, c.fill, false};
                    for (const Change& change : c.changes)
                        if (x == 1 && y == 1 && z == change.z) {
                            cell.id = change.id;
                            cell.cut = change.cut;
                        }
                    cells.push_back(cell);
                }
        auto volume = makeVolume(3, 3, c.length, cells);
        TotalVolumePainter* painter = volume->getPainter();
        const unsigned minimum[3] = {0, 0, c.zMin};
        const unsigned maximum[3] = {3, 3, c.zMax ? c.zMax : c.length};
        painter->setCutPlanes(minimum, maximum);
        for (int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << c.name << " on " << threads << " threads");
            QThreadPool::globalInstance()->setMaxThreadCount(threads);
            painter->update();
            EXPECT_EQ(c.opaque, painter->getOpaqueFaces().size());
            EXPECT_EQ(c.translucent, painter->getTranslucentFaces().size());
        }
    }
}

TEST_F(PainterTest, CellFaceArraysHoldTheFacesInTheirLatestColours)
{
    // Two red cells apart: 12 faces, in two slabs on two threads.
    auto volume = makeVolume(4, 2, 2, {{0, 0, 0, OpaqueA, false}, {3, 1, 1, OpaqueA, false}});
    TotalVolumePainter* painter = volume->getPainter();
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    float red[4] = {1, 0, 0, 1};
    float redLit[4] = {1, 0, 0, 1};
    Util::ColorPalette::highlightColor(redLit);
    auto check = [painter](const float* color) {
        const std::vector<QuadFace>& faces = painter->getOpaqueFaces();
        ASSERT_EQ(12u, faces.size());
        std::size_t face = 0;
        for (const Model::Geometry::FaceArrays& part : painter->getOpaqueFaceArrays()) {
            for (std::size_t i = 0; i < part.getFaceCount(); ++i, ++face) {
                ASSERT_LT(face, faces.size());
                for (int k = 0; k < 4; ++k) {
                    for (int a = 0; a < 3; ++a) {
                        EXPECT_EQ(faces[face].getVertex(k)[a],
                                  part.getPositions()[i * 12 + 3 * k + a]);
                        EXPECT_EQ(faces[face].getNormal()[a],
                                  part.getNormals()[i * 12 + 3 * k + a]);
                    }
                    for (int c = 0; c < 4; ++c) {
                        EXPECT_EQ(color[c], part.getFillColors()[i * 16 + 4 * k + c]);
                        EXPECT_EQ(color[c], part.getOutlineColors()[i * 16 + 4 * k + c]);
                    }
                }
            }
        }
        EXPECT_EQ(faces.size(), face);
    };
    painter->update();
    {
        SCOPED_TRACE("after a rebuild");
        check(red);
    }
    // Selected after a rebuild, before the arrays were first asked for, and
    // once more after they were.
    painter->update();
    volume->setSelected(true);
    painter->recolor();
    {
        SCOPED_TRACE("selected");
        check(redLit);
    }
    volume->setSelected(false);
    painter->recolor();
    {
        SCOPED_TRACE("deselected");
        check(red);
    }
}

TEST_F(PainterTest, ContactFacesBelongToTheRightSide)
{
    // Opaque at z = 1, translucent at z = 2: the opaque cell keeps its top,
    // the translucent one loses its bottom.
    auto volume = makeVolume(3, 3, 4, {{1, 1, 1, OpaqueA, false}, {1, 1, 2, GlassA, false}});
    TotalVolumePainter* painter = volume->getPainter();
    painter->update();
    EXPECT_EQ(1, countNormal(painter->getOpaqueFaces(), 1));
    EXPECT_EQ(0, countNormal(painter->getTranslucentFaces(), 0));
    EXPECT_EQ(1, countNormal(painter->getTranslucentFaces(), 1));
}

TEST_F(PainterTest, FacesCarryCornersColoursAndMaterialInBuildOrder)
{
    auto volume = makeVolume(3, 4, 5, {{1, 2, 3, OpaqueB, false}}, 0.5f, 2.0f, 1.5f);
    TotalVolumePainter* painter = volume->getPainter();
    painter->update();
    const std::vector<QuadFace>& faces = painter->getOpaqueFaces();
    ASSERT_EQ(6u, faces.size());
    const float cellSize[3] = {0.5f, 2.0f, 1.5f};
    const unsigned cell[3] = {1, 2, 3};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(QuadFace::normals[f], faces[f].getNormal());
        EXPECT_EQ(int(OpaqueB), faces[f].getMaterialId());
        for (int k = 0; k < 4; ++k)
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ((float(cell[a]) + QuadFace::corners[f][k][a]) * cellSize[a],
                          faces[f].getVertex(k)[a]);
        const float green[4] = {0, 1, 0, 1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(green[i], faces[f].getFillColor()[i]);
            EXPECT_EQ(green[i], faces[f].getOutlineColor()[i]);
        }
    }
}

TEST_F(PainterTest, UnknownMaterialsDrawInTheFallbackColourAndLeaveTheMapAlone)
{
    auto volume = makeVolume(8, 4, 4, {{1, 1, 1, NotInCatalogue, false}, {6, 1, 1, 9999, false}});
    TotalVolumePainter* painter = volume->getPainter();
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    painter->update();
    ASSERT_EQ(12u, painter->getOpaqueFaces().size());
    for (const QuadFace& face : painter->getOpaqueFaces())
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(TotalVolumePainter::unknownMaterialColor[i], face.getFillColor()[i]);

    const std::vector<Material> catalogue = MaterialFactory::getInstance()->getMaterials();
    std::vector<int> expectedIds{0};
    for (const Material& m : catalogue)
        expectedIds.push_back(m.getId());
    std::vector<int> ids;
    for (const auto& entry : painter->getColorMap())
        ids.push_back(entry.first);
    EXPECT_EQ(expectedIds, ids);
    EXPECT_EQ(0.0f, painter->getColorMap().at(0)[3]);
}

TEST_F(PainterTest, VisibleRangeShowsTheCutSurfaces)
{
    // A 4 x 4 x 8 block filling its volume, cut to various ranges.
    std::vector<Cell> cells;
    for (unsigned x = 0; x < 4; ++x)
        for (unsigned y = 0; y < 4; ++y)
            for (unsigned z = 0; z < 8; ++z)
                cells.push_back({x, y, z, OpaqueA, false});
    struct Case
    {
        unsigned minimum[3], maximum[3];
        std::size_t faces;
    } cases[] = {
        {{0, 0, 0}, {4, 4, 8}, 160}, {{0, 0, 5}, {4, 4, 8}, 80}, {{1, 1, 2}, {3, 3, 4}, 24},
        {{0, 0, 3}, {4, 4, 4}, 48},  {{0, 0, 8}, {4, 4, 8}, 0},
    };
    auto volume = makeVolume(4, 4, 8, cells);
    TotalVolumePainter* painter = volume->getPainter();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z from " << c.minimum[2] << " to " << c.maximum[2]);
        painter->setCutPlanes(c.minimum, c.maximum);
        unsigned readMin[3], readMax[3];
        painter->getCutPlanes(readMin, readMax);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(c.minimum[a], readMin[a]);
            EXPECT_EQ(c.maximum[a], readMax[a]);
        }
        painter->update();
        const std::vector<QuadFace>& faces = painter->getOpaqueFaces();
        EXPECT_EQ(c.faces, faces.size());
        for (const QuadFace& face : faces)
            for (int k = 0; k < 4; ++k)
                for (int a = 0; a < 3; ++a) {
                    EXPECT_GE(face.getVertex(k)[a], float(c.minimum[a]));
                    EXPECT_LE(face.getVertex(k)[a], float(c.maximum[a]));
                }
    }

    // Cut at min z = 5: the lowest five layers are gone and layer 5 shows
    // its 16 downward faces in the plane z = 5.
    const unsigned minimum[3] = {0, 0, 5};
    const unsigned maximum[3] = {4, 4, 8};
    painter->setCutPlanes(minimum, maximum);
    painter->update();
    const std::vector<QuadFace>& faces = painter->getOpaqueFaces();
    ASSERT_EQ(80u, faces.size());
    EXPECT_EQ(16, countNormal(faces, 0));
    for (const QuadFace& face : faces) {
        if (face.getNormalIndex() != 0)
            continue;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(5.0f, face.getVertex(k)[2]);
    }
    ClipRegion* clip = painter->getClipRegion();
    EXPECT_EQ(6u, clip->getPlanes().size());
    EXPECT_TRUE(clip->contains(2, 2, 6));
    EXPECT_FALSE(clip->contains(2, 2, 4));
    EXPECT_FALSE(clip->contains(5, 2, 6));
}

TEST_F(PainterTest, SlabsSplitTheRangeOnePerThread)
{
    struct Case
    {
        unsigned begin, end, threads;
        std::vector<std::pair<unsigned, unsigned>> slabs;
    } cases[] = {
        {0, 10, 4, {{0, 2}, {2, 4}, {4, 6}, {6, 10}}},
        {3, 13, 4, {{3, 5}, {5, 7}, {7, 9}, {9, 13}}},
        {0, 8, 8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
        {0, 4, 1, {{0, 4}}},
        {0, 3, 4, {}},
        {5, 5, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.begin << " to " << c.end << " on " << c.threads);
        std::vector<std::pair<unsigned, unsigned>> slabs;
        for (const TotalVolumePainter::Slab& s :
             TotalVolumePainter::splitIntoSlabs(c.begin, c.end, c.threads))
            slabs.emplace_back(s.begin, s.end);
        EXPECT_EQ(c.slabs, slabs);
    }
}

TEST_F(PainterTest, ThreadedRebuildsEqualTheOneThreadRebuild)
{
    // A mixed volume: opaque and translucent materials, holes and cut cells,
    // with a cut range so that the slabs start away from 0.
    const unsigned sx = 37, sy = 23, sz = 19;
    const std::vector<Cell> cells = randomCells(
        sx, sy, sz, {0, OpaqueA, OpaqueB, GlassA, GlassB, 0, Invisible, OpaqueA}, 12345, 11);
    auto volume = makeVolume(sx, sy, sz, cells);
    TotalVolumePainter* painter = volume->getPainter();
    painter->setRenderEmptyVoxels(true);
    const unsigned minimum[3] = {2, 1, 3};
    const unsigned maximum[3] = {sx, sy - 2, sz};
    painter->setCutPlanes(minimum, maximum);

    QThreadPool::globalInstance()->setMaxThreadCount(1);
    painter->update();
    const std::vector<QuadFace> opaque = painter->getOpaqueFaces();
    const std::vector<QuadFace> translucent = painter->getTranslucentFaces();
    const std::vector<QuadFace> empty = painter->getEmptyCellFaces();
    const Util::Vector3D eye(100, -40, 70);
    const std::vector<QuadFace> treeOrder = walk(painter->getTranslucentTree(), eye);
    ASSERT_GT(opaque.size(), 100u);
    ASSERT_GT(translucent.size(), 100u);
    EXPECT_EQ(translucent.size(), treeOrder.size());

    // Build order: x, y, z, face index.
    for (std::size_t i = 1; i < opaque.size(); ++i)
        ASSERT_LT(faceKey(opaque[i - 1]), faceKey(opaque[i])) << "face " << i;
    for (std::size_t i = 1; i < translucent.size(); ++i)
        ASSERT_LT(faceKey(translucent[i - 1]), faceKey(translucent[i])) << "face " << i;

    for (int threads : {2, 3, 8, 40}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        painter->update();
        expectSameFaces(opaque, painter->getOpaqueFaces());
        expectSameFaces(translucent, painter->getTranslucentFaces());
        expectSameFaces(empty, painter->getEmptyCellFaces());
        expectSameFaces(treeOrder, walk(painter->getTranslucentTree(), eye));
    }
}

TEST_F(PainterTest, RebuildsOfChangingSizesEqualFreshPainters)
{
    // One painter keeps its lists, the faces of its last build and its
    // windows from one rebuild to the next; across ranges that shrink and
    // grow the surface (and change the window's layout) and thread counts
    // that change its slabs, every rebuild gives what a painter that never
    // built before gives, in both render modes with cubic faces.
    const unsigned sx = 29, sy = 17, sz = 21;
    const std::vector<Cell> cells =
        randomCells(sx, sy, sz, {0, OpaqueA, OpaqueB, GlassA, 0, OpaqueA, OpaqueB}, 777, 13);
    const struct
    {
        std::array<unsigned, 3> low, high;
        int threads;
    } steps[] = {
        {{0, 0, 0}, {sx, sy, sz}, 3}, {{4, 2, 5}, {20, 9, 14}, 3},  {{0, 0, 0}, {sx, sy, sz}, 8},
        {{1, 1, 1}, {sx, sy, sz}, 1}, {{0, 0, 0}, {sx, sy, sz}, 1}, {{4, 2, 5}, {20, 9, 14}, 8},
        {{0, 0, 0}, {sx, sy, sz}, 3},
    };
    for (int mode : {0, 3}) {
        auto kept = makeVolume(sx, sy, sz, cells);
        kept->getPainter()->setRenderMode(mode);
        for (const auto& step : steps) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", from " << step.low[0] << ", "
                                            << step.threads << " threads");
            QThreadPool::globalInstance()->setMaxThreadCount(step.threads);
            TotalVolumePainter* painter = kept->getPainter();
            painter->setCutPlanes(step.low.data(), step.high.data());
            painter->update();
            auto fresh = makeVolume(sx, sy, sz, cells);
            TotalVolumePainter* reference = fresh->getPainter();
            reference->setRenderMode(mode);
            reference->setCutPlanes(step.low.data(), step.high.data());
            reference->update();
            ASSERT_GT(reference->getOpaqueFaces().size(), 100u);
            expectSameFaces(reference->getOpaqueFaces(), painter->getOpaqueFaces());
            expectSameFaces(reference->getMergedOpaqueFaces(), painter->getMergedOpaqueFaces());
            expectSameFaces(reference->getTranslucentFaces(), painter->getTranslucentFaces());
            // Every face is one of this build's: no two share a serial id.
            std::set<int> serials;
            for (const auto* list : {&painter->getOpaqueFaces(), &painter->getMergedOpaqueFaces(),
                                     &painter->getTranslucentFaces()})
                for (const QuadFace& face : *list)
                    serials.insert(face.getSerialId());
            EXPECT_EQ(painter->getOpaqueFaces().size() + painter->getMergedOpaqueFaces().size() +
                          painter->getTranslucentFaces().size(),
                      serials.size());
        }
    }
}

TEST_F(PainterTest, EmptyCellFacesCoverEveryEmptyCellOfTheRange)
{
    auto volume = makeVolume(3, 2, 2, {{0, 0, 0, OpaqueA, false}, {1, 0, 0, 0, true}});
    TotalVolumePainter* painter = volume->getPainter();
    painter->update();
    EXPECT_TRUE(painter->getEmptyCellFaces().empty()) << "built without being asked";

    painter->setRenderEmptyVoxels(true);
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        painter->update();
        const std::vector<QuadFace>& faces = painter->getEmptyCellFaces();
        ASSERT_EQ(11u * 6, faces.size()); // the cut empty cell counts as well
        for (std::size_t i = 0; i < faces.size(); ++i) {
            EXPECT_EQ(int(i % 6), faces[i].getNormalIndex());
            EXPECT_EQ(0, faces[i].getMaterialId());
            EXPECT_EQ(0.8f, faces[i].getFillColor()[0]);
            EXPECT_EQ(1.0f, faces[i].getOutlineColor()[3]);
        }
    }
}

TEST_F(PainterTest, SelectionHighlightsAndDeselectionRestoresColours)
{
    auto volume = makeVolume(4, 4, 4, {{1, 1, 1, OpaqueA, false}, {2, 2, 2, GlassA, false}});
    TotalVolumePainter* painter = volume->getPainter();
    painter->update();
    float red[4] = {1, 0, 0, 1};
    float blue[4] = {0, 0, 1, 0.5f};
    float redLit[4] = {1, 0, 0, 1};
    float blueLit[4] = {0, 0, 1, 0.5f};
    Util::ColorPalette::highlightColor(redLit);
    Util::ColorPalette::highlightColor(blueLit);

    auto check = [&](const float* opaqueColor, const float* glassColor) {
        for (const QuadFace& f : painter->getOpaqueFaces())
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(opaqueColor[i], f.getFillColor()[i]);
                EXPECT_EQ(opaqueColor[i], f.getOutlineColor()[i]);
            }
        for (const QuadFace& f : painter->getTranslucentFaces())
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(glassColor[i], f.getFillColor()[i]);
        for (const QuadFace& f : walk(painter->getTranslucentTree(), Util::Vector3D(9, 9, 9)))
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(glassColor[i], f.getFillColor()[i]);
    };
    volume->setSelected(true);
    painter->recolor();
    {
        SCOPED_TRACE("selected");
        check(redLit, blueLit);
    }
    volume->setSelected(false);
    painter->recolor();
    {
        SCOPED_TRACE("deselected");
        check(red, blue);
    }
}

TEST_F(PainterTest, RenderModeStartsAtTheFieldViewAndAChangeRebuildsFaces)
{
    auto volume = makeVolume(3, 3, 3, {{1, 1, 1, OpaqueA, false}}, 1, 1, 1, true);
    TotalVolumePainter* painter = volume->getPainter();
    EXPECT_EQ(3, painter->getRenderMode());
    EXPECT_TRUE(painter->getOpaqueFaces().empty()) << "geometry before the first rebuild";
    EXPECT_FALSE(painter->isHidden());
    EXPECT_FALSE(painter->getRenderEmptyVoxels());

    painter->setRenderMode(0);
    EXPECT_EQ(0, painter->getRenderMode());
    EXPECT_EQ(6u, painter->getOpaqueFaces().size());

    // Setting the same mode rebuilds nothing.
    Voxel* cells = volume->lockVoxels();
    cells[volume->index(0, 0, 0)].setMaterialId(OpaqueA);
    volume->unlockVoxels();
    painter->setRenderMode(0);
    EXPECT_EQ(6u, painter->getOpaqueFaces().size());
    painter->update();
    EXPECT_EQ(12u, painter->getOpaqueFaces().size());
}

TEST_F(PainterTest, RebuildFinishesWhileThePoolsOnlyThreadWaitsForIt)
{
    // As in a batch run: a pool task blocks until the GUI thread has rebuilt
    // the surfaces. The rebuild must not wait for a pool thread.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    auto volume = makeVolume(6, 4, 4, {{1, 1, 1, OpaqueA, false}, {4, 2, 2, GlassA, false}});
    // A runnable of its own, handed over through an atomic, so that the race
    // detector sees what the blocker reads published before it starts.
    class Blocker : public QRunnable
    {
    public:
        Blocker() { setAutoDelete(false); }
        void run() override
        {
            armed.load(std::memory_order_acquire);
            started.set_value();
            result.set_value(rebuilt.get_future().wait_for(std::chrono::seconds(30)) ==
                             std::future_status::ready);
        }
        std::atomic<bool> armed{false};
        std::promise<void> started;
        std::promise<void> rebuilt;
        std::promise<bool> result;
    } blocker;
    std::future<void> started = blocker.started.get_future();
    std::future<bool> blockerResult = blocker.result.get_future();
    blocker.armed.store(true, std::memory_order_release);
    QThreadPool::globalInstance()->start(&blocker);
    started.wait();
    volume->getPainter()->setRenderEmptyVoxels(true);
    volume->getPainter()->update();
    blocker.rebuilt.set_value();
    EXPECT_TRUE(blockerResult.get()) << "the rebuild waited for the blocked pool thread";
    EXPECT_EQ(6u, volume->getPainter()->getOpaqueFaces().size());
    EXPECT_EQ(6u, volume->getPainter()->getTranslucentFaces().size());
    EXPECT_EQ(94u * 6, volume->getPainter()->getEmptyCellFaces().size());
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(PainterTest, VolumeWithoutVisibleCellsBuildsNothing)
{
    auto volume = makeVolume(5, 5, 5, {});
    TotalVolumePainter* painter = volume->getPainter();
    painter->update();
    EXPECT_TRUE(painter->getOpaqueFaces().empty());
    EXPECT_TRUE(painter->getTranslucentFaces().empty());
    EXPECT_FALSE(painter->getTranslucentTree());
}

namespace {

// The corners of a quad, sorted, for comparisons that do not depend on the
// corner a quad starts at.
std::vector<std::array<float, 3>> sortedCorners(const QuadFace& face)
{
    std::vector<std::array<float, 3>> corners;
    for (int k = 0; k < 4; ++k)
        corners.push_back({face.getVertex(k)[0], face.getVertex(k)[1], face.getVertex(k)[2]});
    std::sort(corners.begin(), corners.end());
    return corners;
}

} // namespace

TEST_F(PainterTest, MergedQuadsJoinCoplanarFacesOfOneMaterial)
{
    // A 3 x 2 x 1 slab of OpaqueA in a 3 x 2 x 2 volume, with cell (2, 1, 0)
    // of OpaqueB: 22 cell faces (6 top, 6 bottom, 10 sides). Worked by hand,
    // rows along y: x 0 and x 1 hold A A, x 2 holds A B. On one thread the
    // top joins the runs A[y 0..1] of x 0 and x 1 into the square x 0..2,
    // y 0..2, and x 2 leaves A[y 0] and B[y 1]: 3 quads; the bottom too: 3.
    // Sides: y = 0 is A over x 0..3: 1; y = 2 is A over x 0..2 and B at x 2:
    // 2; x = 0 is A: 1; x = 3 is A at y 0 and B at y 1: 2. Total 12. On three
    // threads every slab is one x plane, and quads join only within a slab:
    // top 1 + 1 + 2 = 4, bottom 4, y = 0 side 3, y = 2 side 3, x = 0 side 1,
    // x = 3 side 2: 17.
    auto volume = makeVolume(3, 2, 2,
                             {{0, 0, 0, OpaqueA, false},
                              {0, 1, 0, OpaqueA, false},
                              {1, 0, 0, OpaqueA, false},
                              {1, 1, 0, OpaqueA, false},
                              {2, 0, 0, OpaqueA, false},
                              {2, 1, 0, OpaqueB, false}});
    TotalVolumePainter* painter = volume->getPainter();
    // The cell-face mode, and the field mode without a field, whose faces
    // all take their material's colour.
    for (int mode : {0, 3})
        for (int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << threads << " threads");
            QThreadPool::globalInstance()->setMaxThreadCount(threads);
            painter->setRenderMode(mode);
            painter->update();
            ASSERT_EQ(painter->getOpaqueFaces().size(), 22u) << "6 top, 6 bottom, 10 sides";
            const std::vector<QuadFace>& merged = painter->getMergedOpaqueFaces();
            // With 3 slabs of one plane each, top and bottom merge only within
            // a plane: one quad per x column run instead of the joined square.
            const std::size_t expected =
                threads == 1 ? 3 + 3 + 1 + 2 + 1 + 2 : 4 + 4 + 3 + 3 + 1 + 2;
            EXPECT_EQ(merged.size(), expected);

            // The merged quads cover exactly the cell faces: same area per
            // direction and material.
            std::map<std::pair<int, int>, float> cellArea, mergedArea;
            const auto area = [](const QuadFace& f) {
                const float* a = f.getVertex(0);
                const float* b = f.getVertex(1);
                const float* c = f.getVertex(2);
                const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const float v[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
                return std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) *
                       std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            };
            for (const QuadFace& f : painter->getOpaqueFaces())
                cellArea[{f.getNormalIndex(), f.getMaterialId()}] += area(f);
            for (const QuadFace& f : merged)
                mergedArea[{f.getNormalIndex(), f.getMaterialId()}] += area(f);
            EXPECT_EQ(cellArea, mergedArea);

            if (threads == 1) {
                // The joined top square of A, x 0..2, y 0..2 at z = 1, facing up.
                const std::vector<std::array<float, 3>> square = {
                    {0, 0, 1}, {0, 2, 1}, {2, 0, 1}, {2, 2, 1}};
                int found = 0;
                for (const QuadFace& f : merged)
                    if (f.getNormalIndex() == 1 && sortedCorners(f) == square) {
                        ++found;
                        EXPECT_EQ(f.getMaterialId(), int(OpaqueA));
                    }
                EXPECT_EQ(found, 1);
            }
        }
}
