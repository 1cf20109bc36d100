// Pictures of every render mode of one scene, drawn through software OpenGL
// into an offscreen frame buffer, saved as PNG files beside the test program
// (folder "surface-modes") and checked by simple pixel rules: a lit,
// non-empty surface in the colours of its materials.

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/materialfactory.h"
#include "support/testvolumes.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <memory>

using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;
using Model::Automaton::Voxel;

namespace {

const unsigned Substrate = 7401; // red (0.8, 0.15, 0.15)
const unsigned Film = 7402;      // green (0.15, 0.8, 0.15)
const int imageSize = 256;
const float sceneCentre[3] = {12, 12, 6};

// What a picture holds: pixels by dominant colour, and the spread of
// brightness among the film's pixels.
struct PixelCounts
{
    int drawn = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    int yellow = 0;     // atoms: orange or yellow
    int paleYellow = 0; // bonds
    int darkestGreen = 255;
    int brightestGreen = 0;
};

PixelCounts countPixels(const QImage& image)
{
    PixelCounts counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (r + g + b < 12)
                continue;
            ++counts.drawn;
            if (r > g + 40 && r > b + 40)
                ++counts.red;
            if (g > r + 40 && g > b + 40) {
                ++counts.green;
                counts.darkestGreen = std::min(counts.darkestGreen, g);
                counts.brightestGreen = std::max(counts.brightestGreen, g);
            }
            if (b > r + 40 && b > g + 40)
                ++counts.blue;
            if (r > 150 && g > 90 && b < 60)
                ++counts.yellow;
            if (r > 150 && g > 150 && b >= 60 && b < 200)
                ++counts.paleYellow;
        }
    }
    return counts;
}

class SurfaceModesPictureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const float red[4] = {0.8f, 0.15f, 0.15f, 1};
        const float green[4] = {0.15f, 0.8f, 0.15f, 1};
        auto catalogue = Model::Materials::MaterialFactory::getInstance();
        catalogue->addMaterial(
            Model::Materials::Material(int(Substrate), "Substrate", 1, 1, 0.3f, red));
        catalogue->addMaterial(Model::Materials::Material(int(Film), "Film", 1, 1, 0.3f, green));
    }

    void SetUp() override
    {
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        frameBuffer.reset(new QOpenGLFramebufferObject(imageSize, imageSize, format));
        ASSERT_TRUE(frameBuffer->bind());
        folder = QDir(QCoreApplication::applicationDirPath()).filePath("surface-modes");
        QDir().mkpath(folder);
    }

    void TearDown() override
    {
        frameBuffer.reset();
        context.doneCurrent();
    }

    // A 16 x 16 x 8 box on the floor of a 24 x 24 x 14 volume, with a film
    // of two cells deposited over it; the range is cut at y = 12 so that the
    // cut shows the box inside the film.
    static std::unique_ptr<TotalVolume> filmOnBox()
    {
        auto volume = TestSupport::makeVolume(24, 24, 14, [](unsigned x, unsigned y, unsigned z) {
            return x >= 4 && x < 20 && y >= 4 && y < 20 && z < 8 ? Substrate : 0u;
        });
        Core::Operations::IsotropicFilmDeposition(volume.get(), {Film, 2.0f}).simulate();
        const unsigned minimum[3] = {0, 0, 0};
        const unsigned maximum[3] = {24, 12, 14};
        volume->getPainter()->setCutPlanes(minimum, maximum);
        return volume;
    }

    // Lit view from above the back right corner of the volume, of the
    // square of half width reach around the centre.
    void drawFrame(TotalVolumePainter& painter, const float centre[3], float reach)
    {
        glViewport(0, 0, imageSize, imageSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-reach, reach, -reach, reach, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const float light[4] = {0.3f, 0.4f, 1.0f, 0.0f};
        const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glShadeModel(GL_SMOOTH);
        glRotatef(-55, 1, 0, 0);
        glRotatef(150, 0, 0, 1);
        glTranslatef(-centre[0], -centre[1], -centre[2]);
        painter.paintVolume(true, false, Util::Vector3D(40, 60, 80));
    }

    QImage picture(TotalVolumePainter& painter, const QString& name,
                   const float centre[3] = sceneCentre, float reach = 14)
    {
        drawFrame(painter, centre, reach);
        glFinish();
        const QImage image = frameBuffer->toImage();
        image.save(QDir(folder).filePath(name + ".png"));
        return image;
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> frameBuffer;
    QString folder;
};

} // namespace

TEST_F(SurfaceModesPictureTest, EveryModeDrawsTheLitFilmOverTheBox)
{
    // The film's top and its sides face the lamp differently, so its green
    // spans a range of brightness; the cut shows the red box.
    struct Case
    {
        int mode;
        const char* name;
    } cases[] = {{0, "mode0-direct-faces"},
                 {1, "mode1-marching-cubes"},
                 {2, "mode2-octree"},
                 {3, "mode3-field-undoped"}};
    auto volume = filmOnBox();
    TotalVolumePainter* painter = volume->getPainter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        painter->setRenderMode(c.mode);
        painter->update();
        const PixelCounts counts = countPixels(picture(*painter, c.name));
        EXPECT_GT(counts.drawn, imageSize * imageSize / 5);
        EXPECT_GT(counts.green, counts.drawn / 3);
        EXPECT_GT(counts.red, counts.drawn / 50);
        EXPECT_EQ(0, counts.blue);
        EXPECT_GT(counts.brightestGreen - counts.darkestGreen, 60);
    }
}

TEST_F(SurfaceModesPictureTest, FieldModeColoursTheDopedBoxThroughTheScale)
{
    // P-type particles in the box, rising with x: the red-to-blue scale
    // runs from red at the box's low x side to blue at its high side; the
    // film, without particles, stays green.
    auto volume = filmOnBox();
    std::uint32_t* counters =
        volume->getOrCreateParticleCountField("Random Walk Particle Count Type P");
    Voxel* cells = volume->lockVoxels();
    for (unsigned x = 0; x < 24; ++x)
        for (unsigned y = 0; y < 24; ++y)
            for (unsigned z = 0; z < 14; ++z) {
                const std::size_t i = volume->index(x, y, z);
                if (cells[i].getMaterialId() == Substrate)
                    counters[i * TotalVolume::particleCountersPerCell] = x;
            }
    // The deposition leaves the box's cells fixed; the range is to come from
    // all cells here.
    for (std::size_t i = 0; i < volume->getCellCount(); ++i)
        cells[i].setFixed(false);
    volume->unlockVoxels();
    TotalVolumePainter* painter = volume->getPainter();
    painter->setRenderMode(3);
    painter->setFieldMode(1);
    painter->setColorScaleMode(1);
    painter->update();
    EXPECT_EQ(0.0f, painter->getColorScale().getMin());
    EXPECT_EQ(19.0f, painter->getColorScale().getMax());
    const PixelCounts counts = countPixels(picture(*painter, "mode3-field-doped"));
    EXPECT_GT(counts.drawn, imageSize * imageSize / 5);
    EXPECT_GT(counts.green, counts.drawn / 3);
    EXPECT_GT(counts.blue, 20);
    EXPECT_GT(counts.red, 20);
}

TEST_F(SurfaceModesPictureTest, LatticeViewDrawsAtomsAndBonds)
{
    // A silicon lattice over a block whose cells are then emptied, so that
    // only the lattice is drawn: surface atoms as orange and yellow spheres,
    // bonds as pale yellow lines.
    auto volume = TestSupport::makeVolume(6, 6, 4, [](unsigned, unsigned, unsigned) { return 1u; });
    volume->createSiLattice();
    Voxel* cells = volume->lockVoxels();
    for (std::size_t i = 0; i < volume->getCellCount(); ++i)
        cells[i].setMaterialId(0);
    volume->unlockVoxels();
    TotalVolumePainter* painter = volume->getPainter();
    painter->setRenderMode(0);
    painter->setRenderSiAtoms(true);
    painter->setRenderSiLinks(true);
    painter->update();
    ASSERT_FALSE(painter->getLatticePainter().getAtomInstances().empty());
    const float centre[3] = {3, 3, 2};
    const PixelCounts counts = countPixels(picture(*painter, "mode0-lattice", centre, 5));
    EXPECT_GT(counts.drawn, 1000);
    EXPECT_GT(counts.yellow, 200);
    EXPECT_GT(counts.paleYellow, 200);
}

TEST_F(SurfaceModesPictureTest, MarchingCubesTakeTheSelectionAtTheNextPaint)
{
    // The triangles take their colours when drawn: selecting the volume
    // changes the picture without a rebuild, deselecting restores it.
    auto volume = filmOnBox();
    TotalVolumePainter* painter = volume->getPainter();
    painter->setRenderMode(1);
    painter->update();
    const QImage plain = picture(*painter, "mode1-plain");
    volume->setSelected(true);
    const QImage selected = picture(*painter, "mode1-selected");
    volume->setSelected(false);
    const QImage again = picture(*painter, "mode1-deselected");
    int changed = 0;
    int restored = 0;
    for (int y = 0; y < imageSize; ++y) {
        for (int x = 0; x < imageSize; ++x) {
            changed += plain.pixel(x, y) != selected.pixel(x, y);
            restored += plain.pixel(x, y) == again.pixel(x, y);
        }
    }
    EXPECT_GT(changed, imageSize * imageSize / 5);
    EXPECT_EQ(imageSize * imageSize, restored);
}
