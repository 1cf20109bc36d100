#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/materialfactory.h"
#include "support/testvolumes.h"

#include <QThreadPool>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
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
