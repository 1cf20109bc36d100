/*
 * Checks the arithmetic that turns pointer positions and wheel steps into pans, turns, lamp angles
 * and zoom factors. The fixture tests follow one path: a press through setFirtPosition with a
 * mode, moves through setSecondPosition, then getResult, which fills a four-float array if its
 * mode matches the press. The static helpers for angles, normals and wheel steps are called
 * directly, without a handler object. Degenerate drags are also fed into a ViewCamera, to check
 * that its rotation stays usable.
 */
#include "UI/mousehandler.h"
#include "UI/viewcamera.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// Qt takes a plain function as message handler, which can carry no state, so the living capture's
// list is reached through this pointer. There is one pointer, so captures must follow each other
// and not nest.
QStringList* capturedMessages = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (capturedMessages)
        capturedMessages->append(text);
}

// Collects the debug lines printed while it lives.
class MessageCapture
{
public:
    MessageCapture() : previous(qInstallMessageHandler(captureMessage))
    {
        capturedMessages = &lines;
    }
    ~MessageCapture()
    {
        // Cleared before the old handler returns, so a message arriving in between is dropped
        // instead of reaching a list about to be destroyed.
        capturedMessages = nullptr;
        qInstallMessageHandler(previous);
    }
    QStringList lines;

private:
    QtMessageHandler previous;
};

class MouseHandlerTest : public ::testing::Test
{
protected:
    MouseHandlerTest()
    {
        // Puts the centre at 400, 300, from which the expected coordinates below are measured.
        mouse.setViewportSize(800, 600);
        mouse.setScale(1);
    }
    MouseHandler mouse;
};

TEST_F(MouseHandlerTest, PanDividesByTheZoom)
{
    struct Case
    {
        float scale;
        float toX, toY;
        float dx, dy;
    };
    // Screen y grows downwards but the pan's dy grows upwards: 20 pixels down at scale 2 gives -20
    // / 2 = -10, and a move by -5, -10 at scale 0.5 gives -10, 20.
    const Case cases[] = {
        {1, 410, 300, 10, 0},
        {2, 410, 300, 5, 0},
        {2, 400, 320, 0, -10},
        {0.5f, 395, 290, -10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " to " << c.toX << ", " << c.toY);
        mouse.setScale(c.scale);
        // Each row needs its own press, or its move would be measured from where the row before
        // ended.
        mouse.setFirtPosition(400, 300, Pan);
        mouse.setSecondPosition(c.toX, c.toY);
        float out[4] = {0, 0, 0, 0};
        mouse.getResult(out, Pan);
        EXPECT_FLOAT_EQ(out[0], c.dx);
        EXPECT_FLOAT_EQ(out[1], c.dy);
    }
}

TEST_F(MouseHandlerTest, PanIsMeasuredFromThePreviousPosition)
{
    mouse.setFirtPosition(400, 300, Pan);
    mouse.setSecondPosition(420, 300);
    mouse.setSecondPosition(425, 310);
    float out[4] = {0, 0, 0, 0};
    mouse.getResult(out, Pan);
    // 425 - 420 = 5; measured from the press it would be 25.
    EXPECT_FLOAT_EQ(out[0], 5);
    EXPECT_FLOAT_EQ(out[1], -10);
}

TEST_F(MouseHandlerTest, ResultOfAnotherModeLeavesTheOutputAlone)
{
    mouse.setFirtPosition(100, 100, EllipsoidRotation);
    mouse.setSecondPosition(150, 120);
    // Four distinct non-zero values, so that any write shows, even one of zeros.
    float out[4] = {7, 8, 9, 10};
    mouse.getResult(out, Pan);
    mouse.getResult(out, LampSphere);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 8);
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(out[3], 10);
    // With the matching mode a null output must simply be tolerated; the call returning is the
    // whole check.
    mouse.getResult(nullptr, EllipsoidRotation);
}

TEST_F(MouseHandlerTest, EllipsoidPressAndLaterPositions)
{
    // Press: semi-axes w/2 and h/2; later: semi-axes w and h; z scaled by (w + h) / 2.
    mouse.setFirtPosition(600, 300, EllipsoidRotation);
    EXPECT_FLOAT_EQ(mouse.getCurrentPoint()[0], 200);
    EXPECT_FLOAT_EQ(mouse.getCurrentPoint()[1], 0);
    // x = 200 over the semi-axis 400 leaves 1 - 0.25 = 0.75 under the root, so z is about 606.
    EXPECT_NEAR(mouse.getCurrentPoint()[2], std::sqrt(0.75) * 700, 1e-2);
    mouse.setSecondPosition(600, 150);
    EXPECT_FLOAT_EQ(mouse.getCurrentPoint()[1], 150);
    // The same x counts for less after the press: 1 - 0.0625 - 0.0625 = 0.875, so z is about 655.
    EXPECT_NEAR(mouse.getCurrentPoint()[2],
                std::sqrt(1 - 200.0 * 200 / (800 * 800) - 150.0 * 150 / (600 * 600)) * 700, 1e-2);
    // Far outside the ellipsoid z is 0.
    mouse.setSecondPosition(-5000, 300);
    EXPECT_EQ(mouse.getCurrentPoint()[2], 0);
}

TEST_F(MouseHandlerTest, RotationAxisIsPreviousCrossCurrent)
{
    mouse.setFirtPosition(400, 300, EllipsoidRotation);
    mouse.setSecondPosition(500, 300);
    const float* p = mouse.getPreviousPoint();
    const float* c = mouse.getCurrentPoint();
    // The order of the factors fixes the sign of the axis; swapped, the scene would turn against
    // the drag. Here the press lies on the z axis and the move adds positive x, so only the y
    // component is left, and it is positive.
    float cross[3] = {p[1] * c[2] - p[2] * c[1], p[2] * c[0] - p[0] * c[2],
                      p[0] * c[1] - p[1] * c[0]};
    const float length = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    float out[4] = {0, 0, 0, 0};
    mouse.getResult(out, EllipsoidRotation);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(out[i], cross[i] / length, 1e-5);
    // Dragging right turns about +y (the screen's up axis).
    EXPECT_GT(out[1], 0.99f);
    EXPECT_GT(out[3], 0);
    EXPECT_LT(out[3], 90);
}

TEST_F(MouseHandlerTest, PointerBackOnThePreviousPositionGivesNoTurn)
{
    mouse.setFirtPosition(400, 300, EllipsoidRotation);
    mouse.setSecondPosition(450, 280);
    mouse.setSecondPosition(450, 280);
    // The angle starts at 1, so the zero expected below must have been written by getResult.
    float out[4] = {0, 0, 0, 1};
    mouse.getResult(out, EllipsoidRotation);
    EXPECT_EQ(out[3], 0);

    ViewCamera camera;
    camera.setRotation(-60, 0, 30);
    camera.rotateAboutAxis(out, 2 * out[3]);
    // The comparison is exact: a zero turn may not even add rounding error to the stored angles.
    EXPECT_EQ(camera.getRotation(), (std::vector<float>{-60, 0, 30}));
}

// A sphere-rotation press at the viewport centre puts all three points at
// the origin, so the first move measures an angle against a zero vector.
TEST_F(MouseHandlerTest, TurnAgainstAZeroVectorIsNoNaN)
{
    mouse.setFirtPosition(400, 300, SphereRotation);
    mouse.setSecondPosition(420, 300);
    float out[4] = {0, 0, 0, 0};
    mouse.getResult(out, SphereRotation);
    EXPECT_EQ(out[3], 0);
    for (float v : out)
        EXPECT_FALSE(std::isnan(v));

    ViewCamera camera;
    camera.setRotation(-60, 0, 30);
    camera.rotateAboutAxis(out, 2 * out[3]);
    for (float angle : camera.getRotation())
        EXPECT_FALSE(std::isnan(angle));
}

TEST(MouseHandlerAngleTest, AngleBetweenStaysAFiniteAngle)
{
    const float zero[3] = {0, 0, 0};
    const float x[3] = {3, 0, 0};
    const float y[3] = {0, 2, 0};
    const float diagonal[3] = {1, 1, 0};
    // A zero vector has no direction, so the angle is defined as 0 instead of the NaN that
    // dividing by its length would give.
    EXPECT_EQ(MouseHandler::angleBetween(zero, x), 0);
    EXPECT_NEAR(MouseHandler::angleBetween(x, y), 90, 1e-4);
    EXPECT_NEAR(MouseHandler::angleBetween(x, diagonal), 45, 1e-4);
    EXPECT_NEAR(MouseHandler::angleBetween(x, x), 0, 1e-4);

    // Nearly perpendicular and nearly parallel pairs of arbitrary size:
    // rounding must not push the arcsine outside its domain.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> component(-1000, 1000);
    for (int i = 0; i < 20000; ++i) {
        const float a[3] = {component(random), component(random), component(random)};
        const float t = component(random) / 1000;
        // b is a scaled by t, between -1 and 1, with x disturbed by at most 0.1, so the pair is
        // nearly parallel or, for negative t, nearly opposite.
        const float b[3] = {a[0] * t + 1e-4f * component(random), a[1] * t, a[2] * t};
        // The dot product with a is -a[0] * a[1] + a[1] * a[0] = 0, which puts the sine at its
        // limit of 1, where rounding could exceed it.
        const float c[3] = {-a[1], a[0], 0};
        const float angleParallel = MouseHandler::angleBetween(a, b);
        const float anglePerpendicular = MouseHandler::angleBetween(a, c);
        ASSERT_TRUE(std::isfinite(angleParallel));
        ASSERT_TRUE(std::isfinite(anglePerpendicular));
        ASSERT_GE(anglePerpendicular, 0);
        ASSERT_LE(anglePerpendicular, 90.0001f);
    }
}

TEST(MouseHandlerAngleTest, PlaneNormal)
{
    const float p1[3] = {0, 0, 0};
    const float p2[3] = {2, 0, 0};
    const float p3[3] = {2, 3, 0};
    float normal[3];
    // (p3 - p2) x (p2 - p1) = (0, 3, 0) x (2, 0, 0) = (0, 0, -6), normalised.
    MouseHandler::planeNormal(p1, p2, p3, normal);
    EXPECT_FLOAT_EQ(normal[0], 0);
    EXPECT_FLOAT_EQ(normal[1], 0);
    EXPECT_FLOAT_EQ(normal[2], -1);
    // Three equal points span no plane; the normal must come out as zeros and not as NaN from
    // normalising a zero vector.
    MouseHandler::planeNormal(p1, p1, p1, normal);
    EXPECT_EQ(normal[0], 0);
    EXPECT_EQ(normal[1], 0);
    EXPECT_EQ(normal[2], 0);
}

TEST_F(MouseHandlerTest, LampSphereAnglesAndDebugLines)
{
    // Radius min(800, 600) / 2 = 300.
    {
        MessageCapture capture;
        mouse.setFirtPosition(500, 200, LampSphere);
        ASSERT_EQ(capture.lines.size(), 1);
        EXPECT_TRUE(capture.lines[0].startsWith("Setting z to "));
        // The zero message shares the prefix tested above, so it has to be ruled out separately.
        EXPECT_NE(capture.lines[0], "Setting z to zero");
    }
    float out[4] = {0, 0, 0, 0};
    mouse.getResult(out, LampSphere);
    const double z = std::sqrt(300.0 * 300 - 100 * 100 - 100 * 100);
    // The lamp angles are in radians: x = 100 and y = 100 from the centre give pi / 4, and z is
    // the root of 70000, about 264.6.
    EXPECT_NEAR(out[0], std::atan2(100.0, 100.0), 1e-6);
    EXPECT_NEAR(out[1], std::atan2(z, std::sqrt(2.0) * 100), 1e-5);

    // Outside the sphere the lamp lies in the screen plane.
    {
        MessageCapture capture;
        // x is 390 from the centre, beyond the radius of 300.
        mouse.setFirtPosition(790, 300, LampSphere);
        ASSERT_EQ(capture.lines.size(), 1);
        EXPECT_EQ(capture.lines[0], "Setting z to zero");
    }
    mouse.getResult(out, LampSphere);
    EXPECT_NEAR(out[0], 0, 1e-6);
    EXPECT_EQ(out[1], 0);

    // Later positions follow the sphere without printing.
    MessageCapture capture;
    // Exactly on the rim: x = 0 and y = 300 leave z = 0, with the first angle at pi / 2.
    mouse.setSecondPosition(400, 0);
    EXPECT_TRUE(capture.lines.isEmpty());
    mouse.getResult(out, LampSphere);
    EXPECT_NEAR(out[0], std::atan2(1.0, 0.0), 1e-6);
    EXPECT_NEAR(out[1], 0, 1e-6);
}

TEST(MouseHandlerWheelTest, ZoomRule)
{
    struct Case
    {
        float zoom;
        int delta;
        float expected;
    };
    // The factor is 1 + |delta| / 1200, multiplied for positive and divided for negative steps, so
    // a step up and one down cancel. The last two rows meet the limits: 6000 * 2 = 12000 is cut to
    // 1e4, and 1e-4 cannot shrink.
    const Case cases[] = {
        {1, 120, 1.1f}, {1, -120, 1 / 1.1f}, {1, 240, 1.2f},     {2, -240, 2 / 1.2f},
        {1, 0, 1},      {1.1f, -120, 1},     {6000, 1200, 1e4f}, {1e-4f, -120, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " by " << c.delta);
        // The tolerance is relative because the expected values run from 1e-4 to 1e4.
        EXPECT_NEAR(MouseHandler::zoomAfterWheel(c.zoom, c.delta), c.expected, c.expected * 1e-5);
    }
    EXPECT_NEAR(MouseHandler::zoomAfterWheel(1, 120) * 100, 110, 1e-3);
}

TEST(MouseHandlerWheelTest, ZoomNeverReachesZero)
{
    float zoom = 1;
    // Each step halves the zoom, so the floor is reached after 14 steps; without it a float would
    // underflow to 0 long before 5000.
    for (int i = 0; i < 5000; ++i)
        zoom = MouseHandler::zoomAfterWheel(zoom, -1200);
    EXPECT_GT(zoom, 0);
    EXPECT_EQ(zoom, MouseHandler::minimumZoom);
    EXPECT_EQ(MouseHandler::clampZoom(0), MouseHandler::minimumZoom);
    EXPECT_EQ(MouseHandler::clampZoom(-3), MouseHandler::minimumZoom);
    // NaN fails every ordered comparison, so a plain pair of range tests would let it through.
    EXPECT_EQ(MouseHandler::clampZoom(std::nanf("")), MouseHandler::minimumZoom);
    EXPECT_EQ(MouseHandler::clampZoom(std::numeric_limits<float>::infinity()),
              MouseHandler::maximumZoom);
    EXPECT_EQ(MouseHandler::clampZoom(2.5f), 2.5f);
}

TEST(MouseHandlerWheelTest, LampRadiusRule)
{
    struct Case
    {
        float radius;
        int delta;
        float expected;
    };
    // From 1 upwards the zoom's factor applies. Below 1 a step up jumps to 2 and a step down to 0,
    // since multiplying could never bring a radius of 0 back. A negative radius gives 0 even on a
    // step up.
    const Case cases[] = {
        {0.5f, 120, 2},  {0.5f, -120, 0},  {0, 120, 2},         {0, -120, 0},
        {300, 120, 330}, {330, -120, 300}, {1, -120, 1 / 1.1f}, {-4, 120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " by " << c.delta);
        EXPECT_NEAR(MouseHandler::lampRadiusAfterWheel(c.radius, c.delta), c.expected, 1e-3);
    }
}

} // namespace
