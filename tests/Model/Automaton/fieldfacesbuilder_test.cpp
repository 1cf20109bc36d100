#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/materialfactory.h"
#include "support/testvolumes.h"

#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <vector>

using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;
using Model::Automaton::Voxel;
using Model::Geometry::QuadFace;

namespace {

const unsigned Red = 7301;   // opaque (1, 0, 0)
const unsigned Glass = 7302; // translucent (0, 0, 1, 0.5)

const QString typeN = QStringLiteral("Random Walk Particle Count Type N");
const QString typeP = QStringLiteral("Random Walk Particle Count Type P");

class FieldPainterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const float red[4] = {1, 0, 0, 1};
        const float glass[4] = {0, 0, 1, 0.5f};
        auto catalogue = Model::Materials::MaterialFactory::getInstance();
        catalogue->addMaterial(Model::Materials::Material(int(Red), "Red", 1, 1, 0.3f, red));
        catalogue->addMaterial(Model::Materials::Material(int(Glass), "Glass", 1, 1, 0.3f, glass));
    }
    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(8); }

    // A row of 1 x 1 x n red cells, drawn in mode 3 with the given field
    // mode and the grey scale.
    static std::unique_ptr<TotalVolume> row(unsigned n, int fieldMode)
    {
        auto volume =
            TestSupport::makeVolume(1, 1, n, [](unsigned, unsigned, unsigned) { return Red; });
        volume->getPainter()->setFieldMode(fieldMode);
        volume->getPainter()->setColorScaleMode(0);
        return volume;
    }

    // Puts count particles of one type into the first counter of cell z.
    static void dope(TotalVolume& volume, const QString& type, unsigned z, std::uint32_t count)
    {
        std::uint32_t* counters = volume.getOrCreateParticleCountField(type);
        counters[std::size_t(z) * TotalVolume::particleCountersPerCell] = count;
    }

    // The fill colour of the cell's face toward low x (every cell of a row
    // has one).
    static const float* colorOfCell(TotalVolumePainter& painter, unsigned z)
    {
        for (const QuadFace& face : painter.getOpaqueFaces()) {
            if (face.getNormalIndex() == 4 && face.getVertex(0)[2] == float(z))
                return face.getFillColor();
        }
        return nullptr;
    }
};

} // namespace

TEST_F(FieldPainterTest, FieldModesColourTheirCountsAndSetTheRange)
{
    // Cell 1 holds 3 N-type particles, cell 2 four P-type, cell 3 one of
    // each; the others none. Grey scale: entry int((v - min) / (max - min)
    // * 255), grey t = entry / 255.
    // Mode 0 (N): range 0 to 3; cell 1 is white, cell 3 entry 85 (1/3 of
    //   255), cells 0 and 2 keep red.
    // Mode 1 (P): range 0 to 4; cell 2 white, cell 3 entry 63 (63.75), cell
    //   1 keeps red.
    // Mode 2 (P - N): values 0, -3, 4, 0; range -3 to 4; cell 1 black,
    //   cell 2 white, cells 0 and 3 (equal counts) keep red.
    struct Case
    {
        int mode;
        float minimum, maximum;
        float grey[4]; // per cell; -1 for the material colour
    } cases[] = {
        {0, 0, 3, {-1, 1, -1, 85 / 255.0f}},
        {1, 0, 4, {-1, -1, 1, 63 / 255.0f}},
        {2, -3, 4, {-1, 0, 1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto volume = row(4, c.mode);
        dope(*volume, typeN, 1, 3);
        dope(*volume, typeP, 2, 4);
        dope(*volume, typeN, 3, 1);
        dope(*volume, typeP, 3, 1);
        TotalVolumePainter* painter = volume->getPainter();
        painter->update();
        EXPECT_FLOAT_EQ(c.minimum, painter->getColorScale().getMin());
        EXPECT_FLOAT_EQ(c.maximum, painter->getColorScale().getMax());
        for (unsigned z = 0; z < 4; ++z) {
            SCOPED_TRACE(z);
            const float* color = colorOfCell(*painter, z);
            ASSERT_NE(nullptr, color);
            if (c.grey[z] < 0) {
                EXPECT_EQ(1.0f, color[0]);
                EXPECT_EQ(0.0f, color[1]);
            } else {
                EXPECT_FLOAT_EQ(c.grey[z], color[0]);
                EXPECT_FLOAT_EQ(c.grey[z], color[1]);
                EXPECT_FLOAT_EQ(c.grey[z], color[2]);
            }
            EXPECT_EQ(1.0f, color[3]);
        }
    }
}

TEST_F(FieldPainterTest, VolumeNeverDopedShowsMaterialColoursAndTheUnitRange)
{
    auto volume = row(3, 2);
    TotalVolumePainter* painter = volume->getPainter();
    EXPECT_EQ(3, painter->getRenderMode());
    painter->update();
    EXPECT_EQ(0.0f, painter->getColorScale().getMin());
    EXPECT_EQ(1.0f, painter->getColorScale().getMax());
    // The direct faces of a row of three cells: 3 * 6 - 2 * 2.
    EXPECT_EQ(14u, painter->getOpaqueFaces().size());
    for (const QuadFace& face : painter->getOpaqueFaces())
        EXPECT_EQ(1.0f, face.getFillColor()[0]);
}

TEST_F(FieldPainterTest, FixedCellsStayOutOfTheRangeButAreColoured)
{
    // Cell 0 is fixed with 10 N-type particles, cell 1 has 5: the range
    // (mode 0) is 0 to 5 from cells 1 and 2, and cell 0 maps above it to
    // the last entry. With every cell fixed the range stays reversed.
    auto volume = row(3, 0);
    dope(*volume, typeN, 0, 10);
    dope(*volume, typeN, 1, 5);
    Voxel* cells = volume->lockVoxels();
    cells[0].setFixed(true);
    volume->unlockVoxels();
    TotalVolumePainter* painter = volume->getPainter();
    painter->update();
    EXPECT_EQ(0.0f, painter->getColorScale().getMin());
    EXPECT_EQ(5.0f, painter->getColorScale().getMax());
    EXPECT_EQ(1.0f, colorOfCell(*painter, 0)[1]);

    cells = volume->lockVoxels();
    for (std::size_t i = 0; i < volume->getCellCount(); ++i)
        cells[i].setFixed(true);
    volume->unlockVoxels();
    painter->update();
    EXPECT_EQ(float(std::numeric_limits<std::int32_t>::max()), painter->getColorScale().getMin());
    EXPECT_EQ(float(std::numeric_limits<std::int32_t>::min()), painter->getColorScale().getMax());
}

TEST_F(FieldPainterTest, TranslucentCellsShowFacesOnlyTowardInvisibleCells)
{
    // A glass cell between a cut red cell (z = 0) and an empty one (z = 2)
    // in a 1 x 1 x 3 volume: no face toward the cut cell, one toward the
    // empty cell and four to the edge of the range on x and y. The red
    // cell is cut and has none.
    auto volume = TestSupport::makeVolume(1, 1, 3, [](unsigned, unsigned, unsigned z) {
        return z == 0 ? Red : (z == 1 ? Glass : 0u);
    });
    Voxel* cells = volume->lockVoxels();
    cells[0].incrementCutCount();
    volume->unlockVoxels();
    TotalVolumePainter* painter = volume->getPainter();
    painter->update();
    EXPECT_TRUE(painter->getOpaqueFaces().empty());
    ASSERT_EQ(5u, painter->getTranslucentFaces().size());
    for (const QuadFace& face : painter->getTranslucentFaces())
        EXPECT_NE(0, face.getNormalIndex()) << "no face toward the cut cell";
}

TEST_F(FieldPainterTest, SameFacesAtEveryThreadCount)
{
    auto volume = TestSupport::makeRandomVolume(9, 7, 6, 5, 1, 1, 0);
    for (int i = 0; i < 9 * 7 * 6; i += 7)
        dope(*volume, typeP, unsigned(i), std::uint32_t(i % 5));
    TotalVolumePainter* painter = volume->getPainter();
    std::vector<QuadFace> reference;
    for (int threads : {1, 2, 4, 16}) {
        SCOPED_TRACE(threads);
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        painter->update();
        const std::vector<QuadFace>& faces = painter->getOpaqueFaces();
        if (reference.empty()) {
            reference = faces;
            ASSERT_FALSE(reference.empty());
            continue;
        }
        ASSERT_EQ(reference.size(), faces.size());
        for (std::size_t i = 0; i < faces.size(); ++i) {
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(reference[i].getFillColor()[k], faces[i].getFillColor()[k]);
            EXPECT_EQ(reference[i].getVertex(0)[2], faces[i].getVertex(0)[2]);
        }
    }
}

namespace {

const unsigned Blue = 7303;      // opaque (0, 0, 1)
const unsigned Smoke = 7304;     // translucent (0.5, 0.5, 0.5, 0.25)
const unsigned Ghost = 7305;     // invisible (0, 1, 0, 0)
const unsigned Unlisted = 99999; // not in the catalogue: the fallback colour, opaque

// The faces of the field mode worked out cell by cell from the rules of the
// mode, neighbours read from the cells: the yardstick for the builder,
// which finds them through its window of codes.
struct RuleFaces
{
    std::vector<QuadFace> opaque;
    std::vector<QuadFace> translucent;
    float minimum = 0;
    float maximum = 1;
};

struct FieldInput
{
    const std::uint32_t* n = nullptr; // null: the property is absent
    const std::uint32_t* p = nullptr;
    int mode = 2;
};

RuleFaces facesByTheRules(TotalVolume& volume, TotalVolumePainter& painter, const FieldInput& field)
{
    const unsigned sx = volume.getSizeX(), sy = volume.getSizeY(), sz = volume.getSizeZ();
    unsigned low[3], high[3];
    painter.getCutPlanes(low, high);
    const std::map<int, std::array<float, 4>>& map = painter.getColorMap();
    auto colorOf = [&](std::uint32_t id) -> const float* {
        const auto found = map.find(int(id));
        return found == map.end() ? TotalVolumePainter::unknownMaterialColor : found->second.data();
    };
    auto count = [](const std::uint32_t* counters, std::size_t i) {
        std::uint32_t sum = 0;
        for (int k = 0; counters && k < TotalVolume::particleCountersPerCell; ++k)
            sum += counters[i * TotalVolume::particleCountersPerCell + std::size_t(k)];
        return sum;
    };
    const bool defined = field.mode == 0   ? field.n != nullptr
                         : field.mode == 1 ? field.p != nullptr
                                           : field.n || field.p;
    auto value = [&](std::size_t i) {
        if (field.mode == 0)
            return std::int32_t(count(field.n, i));
        if (field.mode == 1)
            return std::int32_t(count(field.p, i));
        return std::int32_t(count(field.p, i) - count(field.n, i));
    };
    const Voxel* cells = volume.lockVoxels();
    RuleFaces result;
    if (defined) {
        std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
        std::int32_t highest = std::numeric_limits<std::int32_t>::min();
        for (std::size_t i = 0; i < volume.getCellCount(); ++i) {
            if (!cells[i].isFixed()) {
                lowest = std::min(lowest, value(i));
                highest = std::max(highest, value(i));
            }
        }
        result.minimum = float(lowest);
        result.maximum = float(highest);
    }
    ColorScale scale(0, 1, painter.getColorScaleMode());
    scale.setMax(result.maximum);
    scale.setMin(result.minimum);
    const int offset[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (unsigned x = low[0]; x < high[0]; ++x)
        for (unsigned y = low[1]; y < high[1]; ++y)
            for (unsigned z = low[2]; z < high[2]; ++z) {
                const std::size_t i = (std::size_t(x) * sy + y) * sz + z;
                const std::uint32_t id = cells[i].getMaterialId();
                if (id == 0 || cells[i].isCut())
                    continue;
                const std::int32_t v = defined ? value(i) : 0;
                const bool byField = defined && (field.mode == 2 ? v != 0 : v > 0);
                const float* color = byField ? scale.colorAt(float(v)) : colorOf(id);
                if (color[3] < TotalVolumePainter::translucentAlpha)
                    continue;
                const bool opaque = color[3] > TotalVolumePainter::opaqueAlpha;
                const unsigned at[3] = {x, y, z};
                for (int f = 0; f < 6; ++f) {
                    int n[3];
                    bool inside = true;
                    for (int a = 0; a < 3; ++a) {
                        n[a] = int(at[a]) + offset[f][a];
                        inside = inside && n[a] >= int(low[a]) && n[a] < int(high[a]);
                    }
                    if (inside) {
                        const Voxel& other =
                            cells[(std::size_t(n[0]) * sy + std::size_t(n[1])) * sz +
                                  std::size_t(n[2])];
                        const std::uint32_t otherId = other.getMaterialId();
                        const float otherAlpha = colorOf(otherId)[3];
                        const bool hidden =
                            opaque ? otherId != 0 && otherAlpha > TotalVolumePainter::opaqueAlpha &&
                                         !other.isCut()
                                   : otherId == id ||
                                         otherAlpha > TotalVolumePainter::translucentAlpha ||
                                         other.isCut();
                        if (hidden)
                            continue;
                    }
                    float corners[4][3];
                    for (int k = 0; k < 4; ++k)
                        for (int a = 0; a < 3; ++a)
                            corners[k][a] = float(at[a]) + QuadFace::corners[f][k][a];
                    (opaque ? result.opaque : result.translucent)
                        .emplace_back(corners, f, color, int(id));
                }
            }
    volume.unlockVoxels();
    (void)sx;
    return result;
}

void expectSameFaces(const std::vector<QuadFace>& expected, const std::vector<QuadFace>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(expected[i].getNormalIndex(), actual[i].getNormalIndex());
        ASSERT_EQ(expected[i].getMaterialId(), actual[i].getMaterialId());
        for (int k = 0; k < 12; ++k)
            ASSERT_EQ(expected[i].getVertices()[k], actual[i].getVertices()[k]);
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(expected[i].getFillColor()[k], actual[i].getFillColor()[k]);
            ASSERT_EQ(expected[i].getOutlineColor()[k], actual[i].getOutlineColor()[k]);
        }
    }
}

class FieldFacesTest : public FieldPainterTest
{
protected:
    void SetUp() override
    {
        FieldPainterTest::SetUp();
        const float blue[4] = {0, 0, 1, 1};
        const float smoke[4] = {0.5f, 0.5f, 0.5f, 0.25f};
        const float ghost[4] = {0, 1, 0, 0};
        auto catalogue = Model::Materials::MaterialFactory::getInstance();
        catalogue->addMaterial(Model::Materials::Material(int(Blue), "Blue", 1, 1, 0.3f, blue));
        catalogue->addMaterial(Model::Materials::Material(int(Smoke), "Smoke", 1, 1, 0.3f, smoke));
        catalogue->addMaterial(Model::Materials::Material(int(Ghost), "Ghost", 1, 1, 0.3f, ghost));
    }

    // Mixed cells with holes: opaque, translucent, invisible and unlisted
    // materials, about one cell in nine cut and one in thirteen fixed.
    static std::unique_ptr<TotalVolume> mixedVolume(unsigned sx, unsigned sy, unsigned sz,
                                                    unsigned seed)
    {
        const unsigned ids[] = {0, Red, Blue, Glass, Smoke, 0, Ghost, Red, Unlisted, Glass};
        std::mt19937 engine(seed);
        auto volume = TestSupport::makeVolume(
            sx, sy, sz, [&](unsigned, unsigned, unsigned) { return ids[engine() % 10]; });
        Voxel* cells = volume->lockVoxels();
        for (std::size_t i = 0; i < volume->getCellCount(); ++i) {
            if (engine() % 9 == 0)
                cells[i].incrementCutCount();
            cells[i].setFixed(engine() % 13 == 0);
        }
        volume->unlockVoxels();
        return volume;
    }

    // The visible ranges each volume is drawn with: all of it, and a box
    // that starts away from 0 on every axis.
    static std::vector<std::array<unsigned, 6>> rangesOf(const TotalVolume& volume)
    {
        const unsigned sx = volume.getSizeX(), sy = volume.getSizeY(), sz = volume.getSizeZ();
        return {{0, 0, 0, sx, sy, sz}, {1, 2, 1, sx, sy - 1, sz - 2}};
    }
};

// Counters of one type with a few particles in random cells and slots.
std::vector<std::uint32_t> randomCounts(TotalVolume& volume, const QString& type, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uint32_t* counters = volume.getOrCreateParticleCountField(type);
    for (std::size_t i = 0; i < volume.getCellCount(); ++i)
        if (engine() % 3 == 0)
            counters[i * TotalVolume::particleCountersPerCell + engine() % 7] += engine() % 6;
    return std::vector<std::uint32_t>(
        counters, counters + volume.getCellCount() * TotalVolume::particleCountersPerCell);
}

} // namespace

TEST_F(FieldFacesTest, WithoutAFieldTheOpaqueFacesAreTheCellFaceModes)
{
    // The field mode without a field colours every cell by its material and
    // judges opaque faces by the rule of the cell-face mode: its opaque faces
    // and merged quads are the cell-face mode's, in the same order. Its
    // translucent cells follow their own rule (faces only toward cells of
    // invisible colour), checked against the rules cell by cell.
    // The 2 x 19 x 37 volume has fewer x planes than threads: one slab.
    for (const std::array<unsigned, 4>& size :
         {std::array<unsigned, 4>{13, 11, 18, 1}, std::array<unsigned, 4>{2, 19, 37, 2}}) {
        auto volume = mixedVolume(size[0], size[1], size[2], size[3]);
        TotalVolumePainter* painter = volume->getPainter();
        for (const std::array<unsigned, 6>& range : rangesOf(*volume)) {
            painter->setCutPlanes(range.data(), range.data() + 3);
            for (int threads : {1, 3, 8}) {
                SCOPED_TRACE(testing::Message()
                             << size[0] << " x " << size[1] << " x " << size[2] << ", from "
                             << range[0] << ", " << threads << " threads");
                QThreadPool::globalInstance()->setMaxThreadCount(threads);
                painter->setRenderMode(0);
                painter->update();
                const std::vector<QuadFace> cellFaces = painter->getOpaqueFaces();
                const std::vector<QuadFace> merged = painter->getMergedOpaqueFaces();
                ASSERT_GT(cellFaces.size(), 50u);
                painter->setRenderMode(3);
                painter->update();
                expectSameFaces(cellFaces, painter->getOpaqueFaces());
                expectSameFaces(merged, painter->getMergedOpaqueFaces());
                const RuleFaces rules = facesByTheRules(*volume, *painter, FieldInput());
                expectSameFaces(rules.opaque, painter->getOpaqueFaces());
                ASSERT_FALSE(rules.translucent.empty());
                expectSameFaces(rules.translucent, painter->getTranslucentFaces());
                EXPECT_EQ(0.0f, painter->getColorScale().getMin());
                EXPECT_EQ(1.0f, painter->getColorScale().getMax());
            }
        }
    }
}

TEST_F(FieldFacesTest, FieldFacesFollowTheRulesCellByCell)
{
    // Every field mode over counts of both types, and over P-type counts
    // alone (mode 0 then has no values and shows the material colours):
    // cells with a value the scale colours turn opaque, even of translucent
    // or invisible material; fixed cells stay out of the range; the visible
    // range narrowed leaves the range over all cells.
    for (const std::array<unsigned, 4>& size :
         {std::array<unsigned, 4>{13, 11, 18, 3}, std::array<unsigned, 4>{2, 19, 37, 4}}) {
        for (bool withN : {true, false}) {
            auto volume = mixedVolume(size[0], size[1], size[2], size[3]);
            FieldInput field;
            std::vector<std::uint32_t> n, p;
            if (withN)
                n = randomCounts(*volume, typeN, 11);
            p = randomCounts(*volume, typeP, 12);
            field.n = withN ? n.data() : nullptr;
            field.p = p.data();
            TotalVolumePainter* painter = volume->getPainter();
            painter->setColorScaleMode(1);
            for (const std::array<unsigned, 6>& range : rangesOf(*volume)) {
                painter->setCutPlanes(range.data(), range.data() + 3);
                for (int mode : {0, 1, 2}) {
                    field.mode = mode;
                    painter->setFieldMode(mode);
                    for (int threads : {1, 3, 8}) {
                        SCOPED_TRACE(testing::Message()
                                     << size[0] << " x " << size[1] << " x " << size[2]
                                     << (withN ? ", N and P" : ", P") << ", from " << range[0]
                                     << ", mode " << mode << ", " << threads << " threads");
                        QThreadPool::globalInstance()->setMaxThreadCount(threads);
                        painter->update();
                        const RuleFaces rules = facesByTheRules(*volume, *painter, field);
                        ASSERT_GT(rules.opaque.size(), 50u);
                        expectSameFaces(rules.opaque, painter->getOpaqueFaces());
                        expectSameFaces(rules.translucent, painter->getTranslucentFaces());
                        EXPECT_EQ(rules.minimum, painter->getColorScale().getMin());
                        EXPECT_EQ(rules.maximum, painter->getColorScale().getMax());
                    }
                }
            }
        }
    }
}
