/*
 * Renders small volumes into a 64 x 64 offscreen frame buffer and judges the painter by the pixels
 * read back. A test fills or edits cells, calls update() to rebuild the faces, then runs
 * beginFrame, paintVolume and frame in that order. beginFrame has to come before each drawing
 * because all frames of a test share one buffer and one OpenGL state. Some tests compare single
 * pixels with known colours, others compare two whole images of the same scene drawn in different
 * ways.
 */
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/materialfactory.h"
#include "Util/colorpalette.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;
using Model::Automaton::Voxel;
using Model::Geometry::QuadFace;

namespace {

const unsigned red = 6001;
// Four cells span the image, so each cell is 16 pixels wide in the plain view.
const int imageSize = 64;

// Draws into an offscreen frame buffer, looking down the z axis onto a
// 4 x 4 cell area that fills the image.
class PainterDrawingTest : public ::testing::Test
{
protected:
    // The order matters: the surface must exist before the context is made current on it, and the
    // context must be current before the frame buffer is built. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override
    {
        const float color[4] = {1, 0, 0, 1};
        // The catalogue is shared by the process and SetUp runs before each test, so the same id
        // is offered repeatedly; the result is not checked.
        Model::Materials::MaterialFactory::getInstance()->addMaterial(
            Model::Materials::Material(int(red), "Red", 1, 1, 0.3f, color));
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        QOpenGLFramebufferObjectFormat format;
        // A Qt frame buffer has no depth buffer unless asked for one, and without it the depth
        // test could not hide faces behind others.
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        frameBuffer.reset(new QOpenGLFramebufferObject(imageSize, imageSize, format));
        ASSERT_TRUE(frameBuffer->bind());
    }

    void TearDown() override
    {
        // The frame buffer must go while its context is still current, as its OpenGL objects
        // belong to that context.
        frameBuffer.reset();
        context.doneCurrent();
    }

    // Returns a 4 x 4 block of the given height with all cells red. It is built with no ids, so
    // the cells start empty and are filled through the locked pointer.
    static std::unique_ptr<TotalVolume> redBlock(unsigned height)
    {
        std::unique_ptr<TotalVolume> volume(
            new TotalVolume(4, 4, height, 1, 1, 1, Util::Vector3D(), std::vector<unsigned>()));
        Voxel* cells = volume->lockVoxels();
        for (std::size_t i = 0; i < volume->getCellCount(); ++i)
            cells[i].setMaterialId(red);
        volume->unlockVoxels();
        // The painter starts in mode 3, so this is a change of mode and rebuilds the faces. It
        // therefore comes after the cells are filled; later edits to cells need an update() of
        // their own.
        volume->getPainter()->setRenderMode(0);
        return volume;
    }

    // Clears and sets a plain view from above; lit and turned when asked.
    void beginFrame(bool lit)
    {
        glViewport(0, 0, imageSize, imageSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Maps x and y from 0 to 4 onto the image. Near and far are -100 and 100, so greater z is
        // closer to the viewer and the top layer covers the ones below.
        glOrtho(0, 4, 0, 4, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glShadeModel(GL_SMOOTH);
        if (lit) {
            // These calls act on a vertex from last to first: the block's centre moves to the
            // origin, is halved in size, turned about z, tilted about x and moved to the middle of
            // the view. At half size the diagonal of a 4 x 4 x 4 block is about 3.5, so it fits
            // the 4 unit view at any angle.
            glTranslatef(2, 2, 0);
            glRotatef(-35, 1, 0, 0);
            glRotatef(25, 0, 0, 1);
            glScalef(0.5f, 0.5f, 0.5f);
            glTranslatef(-2, -2, -2);
            const float position[4] = {3, 2, 10, 1};
            // OpenGL transforms a light position by the modelview matrix current at this call. Set
            // after the turn, the light keeps its place relative to the block.
            glLightfv(GL_LIGHT0, GL_POSITION, position);
            glEnable(GL_LIGHT0);
            glEnable(GL_LIGHTING);
            // Lets the colours sent with the vertices act as material colours; otherwise lighting
            // would ignore them and red and green faces would look alike.
            glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
            glEnable(GL_COLOR_MATERIAL);
        } else {
            // Both settings persist in the context, so a plain frame after a lit one has to switch
            // them off.
            glDisable(GL_LIGHTING);
            glDisable(GL_COLOR_MATERIAL);
        }
    }

    QImage frame()
    {
        glFinish();
        return frameBuffer->toImage();
    }

    static QRgb centre(const QImage& image) { return image.pixel(imageSize / 2, imageSize / 2); }

    // Members are destroyed in reverse order, so the context goes before the surface it was used
    // with.
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> frameBuffer;
};

} // namespace

TEST_F(PainterDrawingTest, DrawsTheOpaqueFacesUnlessHiddenOrObjectsAreOff)
{
    auto volume = redBlock(4);
    TotalVolumePainter* painter = volume->getPainter();
    painter->update();
    struct Case
    {
        const char* name;
        bool hidden, renderObjects;
        unsigned expected; // RGB
    } cases[] = {
        {"drawn", false, true, 0xFF0000},
        {"hidden", true, true, 0x000000},
        {"objects off", false, false, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the flag changes between frames, with no update(), so hiding has to take effect at
        // paint time.
        painter->setHidden(c.hidden);
        beginFrame(false);
        painter->paintVolume(c.renderObjects, true, Util::Vector3D(2, 2, 100));
        // The mask drops the alpha byte of the pixel. Black is the clear colour, so 0x000000 means
        // that nothing was drawn there.
        EXPECT_EQ(c.expected, centre(frame()) & 0xFFFFFF);
    }
}

TEST_F(PainterDrawingTest, VolumeSelectedBeforeItsFirstPaintIsDrawnHighlighted)
{
    float lit[4] = {1, 0, 0, 1};
    // Changes the array in place, so lit then holds the highlighted red that the pixels must show.
    Util::ColorPalette::highlightColor(lit);
    // Within one step of 255 per channel: drivers round colours differently.
    auto expectColour = [](const float* rgb, QRgb pixel) {
        EXPECT_NEAR(rgb[0] * 255, qRed(pixel), 1.0);
        EXPECT_NEAR(rgb[1] * 255, qGreen(pixel), 1.0);
        EXPECT_NEAR(rgb[2] * 255, qBlue(pixel), 1.0);
    };
    auto volume = redBlock(4);
    TotalVolumePainter* painter = volume->getPainter();
    // No recolor() call follows, so the paint itself has to bring the highlight into the faces
    // that update() builds.
    volume->setSelected(true);
    painter->update();
    beginFrame(false);
    painter->paintVolume(true, false, Util::Vector3D(2, 2, 100));
    {
        SCOPED_TRACE("selected before the first paint");
        expectColour(lit, centre(frame()));
    }

    // A rebuild while selected leaves plain faces, highlighted again at the
    // next paint.
    painter->update();
    beginFrame(false);
    painter->paintVolume(true, false, Util::Vector3D(2, 2, 100));
    {
        SCOPED_TRACE("rebuilt while selected");
        expectColour(lit, centre(frame()));
    }

    // Neither update() nor recolor() is called after this, so the next paint must notice the
    // change and restore the plain colour.
    volume->setSelected(false);
    beginFrame(false);
    painter->paintVolume(true, false, Util::Vector3D(2, 2, 100));
    const float plain[3] = {1, 0, 0};
    {
        SCOPED_TRACE("deselected");
        expectColour(plain, centre(frame()));
    }
}

TEST_F(PainterDrawingTest, VertexArraysDrawWhatFaceByFaceDrawingDraws)
{
    auto volume = redBlock(4);
    TotalVolumePainter* painter = volume->getPainter();
    Voxel* cells = volume->lockVoxels();
    // Emptying two neighbouring cells of the top layer exposes inner walls, so the comparison
    // covers more than the outside of a block.
    cells[volume->index(1, 1, 3)].setMaterialId(0);
    cells[volume->index(2, 1, 3)].setMaterialId(0);
    volume->unlockVoxels();
    painter->update();
    ASSERT_FALSE(painter->getOpaqueFaces().empty());

    // The cell faces' own arrays, not the merged quads.
    painter->setMergedFacesDrawn(false);
    beginFrame(true);
    painter->paintVolume(true, false, Util::Vector3D(0, 0, 100));
    const QImage drawn = frame();

    // The same view and light as for the painter's frame, so any difference comes from the way the
    // faces are sent.
    beginFrame(true);
    glBegin(GL_QUADS);
    for (const QuadFace& face : painter->getOpaqueFaces()) {
        // Normal and colour are current state in OpenGL, so setting them once holds for the four
        // vertices that follow.
        glNormal3fv(face.getNormal());
        glColor4fv(face.getFillColor());
        for (int k = 0; k < 4; ++k)
            glVertex3fv(face.getVertex(k));
    }
    glEnd();
    const QImage expected = frame();

    ASSERT_EQ(expected.size(), drawn.size());
    int lit = 0;
    for (int y = 0; y < imageSize; ++y)
        for (int x = 0; x < imageSize; ++x) {
            // No tolerance is allowed: both drawings send the same faces through the same driver
            // and state.
            ASSERT_EQ(expected.pixel(x, y), drawn.pixel(x, y)) << "pixel " << x << ", " << y;
            lit += qRed(drawn.pixel(x, y)) > 0;
        }
    // Two black images would also be equal, so at least an eighth of the image, more than 512
    // pixels, must show red.
    EXPECT_GT(lit, imageSize * imageSize / 8) << "nothing was drawn";
}

TEST_F(PainterDrawingTest, MergedQuadsDrawTheSameSilhouetteAsTheCellFaces)
{
    // A 4 x 4 x 4 block with a notch and a hole in its top layer and a
    // lower second material in one corner column, seen turned and lit.
    const unsigned green = 6002;
    const float greenColor[4] = {0, 1, 0, 1};
    Model::Materials::MaterialFactory::getInstance()->addMaterial(
        Model::Materials::Material(int(green), "Green", 1, 1, 0.3f, greenColor));
    auto volume = redBlock(4);
    TotalVolumePainter* painter = volume->getPainter();
    Voxel* cells = volume->lockVoxels();
    for (unsigned x : {1u, 2u})
        cells[volume->index(x, 1, 3)].setMaterialId(0);
    cells[volume->index(3, 3, 3)].setMaterialId(0);
    // Covers z 0 to 2 only; the cell on top at z = 3 stays red, so the corner's sides change
    // material partway up and quads may not join across that line.
    for (unsigned z = 0; z < 3; ++z)
        cells[volume->index(0, 0, z)].setMaterialId(green);
    volume->unlockVoxels();
    // The cell-face mode, and the field mode without a field.
    for (int mode : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        painter->setRenderMode(mode);
        // The previous round ends with merged drawing switched off, so it is switched on again
        // here.
        painter->setMergedFacesDrawn(true);
        painter->update();
        // The notch, hole and corner split the block's sides and top into a few
        // rectangles each: far fewer quads than cell faces.
        ASSERT_LT(painter->getMergedOpaqueFaces().size() * 3, painter->getOpaqueFaces().size());

        beginFrame(true);
        painter->paintVolume(true, false, Util::Vector3D(0, 0, 100));
        const QImage merged = frame();
        painter->setMergedFacesDrawn(false);
        beginFrame(true);
        painter->paintVolume(true, false, Util::Vector3D(0, 0, 100));
        const QImage unmerged = frame();
        // An optional aid for viewing the images: when the variable names a folder, both are saved
        // there under the mode's number. The checks below do not depend on it.
        if (qEnvironmentVariableIsSet("FABRISCA_KEEP_SCREENSHOTS")) {
            const QString folder = qEnvironmentVariable("FABRISCA_KEEP_SCREENSHOTS");
            merged.save(folder + QString("/merged-mode%1.png").arg(mode));
            unmerged.save(folder + QString("/unmerged-mode%1.png").arg(mode));
        }

        // Same pixels covered; where both cover, the same material (the
        // dominant channel) with only the lighting allowed to differ.
        int covered = 0, silhouette = 0, material = 0;
        for (int y = 0; y < imageSize; ++y)
            for (int x = 0; x < imageSize; ++x) {
                const QRgb a = merged.pixel(x, y);
                const QRgb b = unmerged.pixel(x, y);
                // Any colour other than the black background counts as covered.
                const bool inA = (a & 0xFFFFFF) != 0;
                const bool inB = (b & 0xFFFFFF) != 0;
                covered += inB;
                // A pixel covered by one drawing only has no second colour to compare, so it
                // counts towards the silhouette and skips the material check.
                if (inA != inB) {
                    ++silhouette;
                    continue;
                }
                // Comparing red with green ignores brightness: (180, 0, 0) against (150, 0, 0) is
                // the same material, while (180, 0, 0) against (0, 150, 0) is not.
                if (inA && (qRed(a) > qGreen(a)) != (qRed(b) > qGreen(b)))
                    ++material;
            }
        EXPECT_GT(covered, imageSize * imageSize / 8) << "nothing was drawn";
        // Allows one pixel in a hundred, rounded down: 1050 covered pixels permit 10 that differ.
        EXPECT_LE(silhouette, covered / 100) << "pixels covered by only one drawing";
        EXPECT_LE(material, covered / 100) << "pixels of another material";
    }
}

TEST_F(PainterDrawingTest, TopMaskIsBlendedAboveTheVolume)
{
    auto volume = redBlock(2);
    // Columns x < 2 only; the mask is wider than the volume on purpose.
    std::vector<bool> bits(6 * 4, false);
    // The mask's height is 4, so (x, y) is bit x * 4 + y and these loops set bits 0 to 7. The bits
    // for x = 4 and 5 have no cells beneath them.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 4; ++y)
            bits[std::size_t(x) * 4 + y] = true;
    volume->setTopMask(bits, 6, 4);
    volume->getPainter()->update();
    beginFrame(false);
    volume->getPainter()->paintVolume(true, false, Util::Vector3D(2, 2, 100));
    const QImage image = frame();
    // 30 % mask green over the red top of the block.
    const QRgb masked = image.pixel(imageSize / 4, imageSize / 2);
    // Blending 30 % of a colour with red 0.2 and green 0.8 over pure red gives about 178.5 + 15.3
    // = 193.8 red and 61.2 green; the tolerance of 2 takes up rounding.
    EXPECT_NEAR(0.7 * 255 + 0.3 * 0.2 * 255, qRed(masked), 2);
    EXPECT_NEAR(0.3 * 0.8 * 255, qGreen(masked), 2);
    // Pixel column 48 falls on cell x = 3, outside the mask, and must be untouched red, whereas
    // column 16 above falls on the masked cell x = 1.
    EXPECT_EQ(0xFF0000u, image.pixel(3 * imageSize / 4, imageSize / 2) & 0xFFFFFF);
}
