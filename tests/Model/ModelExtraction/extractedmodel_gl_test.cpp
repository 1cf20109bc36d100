#include "Model/ModelExtraction/extractedmodel.h"
#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>

using Model::ModelExtraction::ExtractedModel;
using Model::ModelExtraction::RectangularCuboidEnvelope;

namespace {

const int pixelsPerUnit = 10;

boost::shared_ptr<RectangularCuboidEnvelope> box(int x, int y, int z, int sx, int sy, int sz)
{
    return boost::shared_ptr<RectangularCuboidEnvelope>(
        new RectangularCuboidEnvelope(x, y, z, sx, sy, sz, 3));
}

// Draws into an offscreen frame buffer with a parallel projection of the
// given area, looking down the z axis (or along +y when seen from the
// front), unlit so that pixels show the drawing colour itself.
class ExtractedModelDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
    }

    void TearDown() override
    {
        frameBuffer.reset();
        context.doneCurrent();
    }

    void beginFrame(double width, double height, bool fromFront)
    {
        const int w = static_cast<int>(width * pixelsPerUnit);
        const int h = static_cast<int>(height * pixelsPerUnit);
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        frameBuffer.reset(new QOpenGLFramebufferObject(w, h, format));
        ASSERT_TRUE(frameBuffer->bind());
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, 0, height, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Seen from the front (-y), z up: model (x, z) maps to image (x, y).
        if (fromFront)
            glRotatef(-90, 1, 0, 0);
    }

    // The colour at a point of the projected area, image rows counted from
    // the bottom as OpenGL does.
    QRgb at(const QImage& image, double u, double v) const
    {
        const int column = static_cast<int>(u * pixelsPerUnit);
        const int row = image.height() - 1 - static_cast<int>(v * pixelsPerUnit);
        return image.pixel(column, row);
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> frameBuffer;
};

void expectColour(const float* rgb, QRgb pixel)
{
    EXPECT_NEAR(rgb[0] * 255, qRed(pixel), 1.0);
    EXPECT_NEAR(rgb[1] * 255, qGreen(pixel), 1.0);
    EXPECT_NEAR(rgb[2] * 255, qBlue(pixel), 1.0);
}

TEST_F(ExtractedModelDrawingTest, ColoursCycleThroughTheTableAndStartOverEachFrame)
{
    ExtractedModel::EnvelopeList boxes;
    for (int i = 0; i < 15; ++i)
        boxes.push_back(box(i, 0, 0, 1, 1, 1));
    ExtractedModel model(boxes);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        beginFrame(15, 1, false);
        model.draw(true, true, Util::Vector3D(0, 0, 10));
        const QImage image = frameBuffer->toImage();
        for (int i = 0; i < 15; ++i) {
            SCOPED_TRACE(i);
            expectColour(ExtractedModel::colorTable[i % 14], at(image, i + 0.5, 0.5));
        }
        // The fifteenth box is red again, as the first.
        EXPECT_EQ(at(image, 14.5, 0.5), qRgb(255, 0, 0));
        EXPECT_EQ(at(image, 0.5, 0.5), qRgb(255, 0, 0));
    }
}

TEST_F(ExtractedModelDrawingTest, OutlinesAreGrey)
{
    ExtractedModel model({box(1, 1, 0, 2, 2, 1)});
    beginFrame(4, 4, false);
    model.draw(true, true, Util::Vector3D(0, 0, 10));
    const QImage image = frameBuffer->toImage();
    // The left edge of the box, x = 1, half way up.
    const int column = pixelsPerUnit;
    const int row = image.height() - 1 - 2 * pixelsPerUnit;
    bool grey = false;
    for (int c = column - 1; c <= column + 1; ++c)
        grey = grey || image.pixel(c, row) == qRgb(64, 64, 64);
    EXPECT_TRUE(grey);
    EXPECT_EQ(at(image, 2, 2), qRgb(255, 0, 0));
}

TEST_F(ExtractedModelDrawingTest, TranslationMovesTheModel)
{
    ExtractedModel model({box(0, 0, 0, 1, 1, 1)});
    model.translate(Util::Vector3D(10, 0, 0));
    model.translate(Util::Vector3D(2, 0, 0));
    EXPECT_FLOAT_EQ(model.getTranslationX(), 12);
    beginFrame(14, 1, false);
    model.draw(true, true, Util::Vector3D(0, 0, 10));
    const QImage image = frameBuffer->toImage();
    EXPECT_EQ(at(image, 0.5, 0.5), qRgb(0, 0, 0));
    EXPECT_EQ(at(image, 12.5, 0.5), qRgb(255, 0, 0));
}

// z is scaled by 0.35355246: a box at z 4 of height 2 spans 1.4142098 to
// 2.1213148 (rows 14.1 to 21.2 at ten pixels per unit, with the grey
// outline on rows 14 and 21).
TEST_F(ExtractedModelDrawingTest, HeightIsScaled)
{
    ExtractedModel model({box(0, 0, 4, 1, 1, 2)});
    beginFrame(1, 3, true);
    model.draw(true, true, Util::Vector3D(0, -10, 0));
    const QImage image = frameBuffer->toImage();
    EXPECT_EQ(at(image, 0.5, 1.35), qRgb(0, 0, 0));
    EXPECT_EQ(at(image, 0.5, 1.55), qRgb(255, 0, 0));
    EXPECT_EQ(at(image, 0.5, 2.05), qRgb(255, 0, 0));
    EXPECT_EQ(at(image, 0.5, 2.25), qRgb(0, 0, 0));
}

TEST_F(ExtractedModelDrawingTest, AnEmptyModelDrawsNothing)
{
    ExtractedModel model({});
    beginFrame(4, 4, false);
    model.draw(true, true, Util::Vector3D(0, 0, 10));
    const QImage image = frameBuffer->toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0));
}

// A pick where the translated model is drawn hits it; one where its cells
// would stand untranslated does not.
TEST_F(ExtractedModelDrawingTest, APickHitsTheModelWhereItIsDrawn)
{
    ExtractedModel model({box(0, 0, 0, 1, 1, 1)});
    model.translate(Util::Vector3D(12, 0, 0));
    beginFrame(14, 1, false);
    auto hits = [&](double u) {
        GLuint buffer[64];
        glSelectBuffer(64, buffer);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPickMatrix(u * pixelsPerUnit, 5, 4, 4, viewport);
        glOrtho(0, 14, 0, 1, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(static_cast<GLuint>(model.getId()));
        model.drawForPicking();
        glPopName();
        const GLint count = glRenderMode(GL_RENDER);
        return count > 0 && buffer[3] == static_cast<GLuint>(model.getId());
    };
    EXPECT_TRUE(hits(12.5));
    EXPECT_FALSE(hits(0.5));
}

TEST(ExtractedModelTest, IsObjectTypeTwoAndMakesNoCopy)
{
    const ExtractedModel::EnvelopeList boxes = {box(0, 0, 0, 1, 1, 1), box(1, 0, 0, 1, 1, 1)};
    ExtractedModel model(boxes);
    EXPECT_EQ(model.getObjectType(), 2);
    EXPECT_EQ(model.clone(), nullptr);
    EXPECT_EQ(model.getEnvelopes(), boxes);
    EXPECT_FLOAT_EQ(model.getTranslationX(), 0);
    EXPECT_FLOAT_EQ(model.getTranslationY(), 0);
    EXPECT_FLOAT_EQ(model.getTranslationZ(), 0);
}

} // namespace
