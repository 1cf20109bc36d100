#include "UI/viewcamera.h"

#include <QVector3D>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Angles
{
    float x, y, z;
};

const Angles rotations[] = {
    {-60, 0, 30}, {0, 0, 0}, {45, -30, 120}, {-170, 80, -95}, {12.5f, -44.25f, 179},
};

void expectNear(const QVector3D& actual, const QVector3D& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

TEST(ViewCameraTest, AnglesReadBackFromTheMatrix)
{
    for (const Angles& a : rotations) {
        SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
        ViewCamera camera;
        camera.setRotationVector(a.x, a.y, a.z);
        camera.updateAnglesFromMatrix();
        const std::vector<float> back = camera.getRotation();
        ASSERT_EQ(back.size(), 3u);
        EXPECT_NEAR(back[0], a.x, 1e-3);
        EXPECT_NEAR(back[1], a.y, 1e-3);
        EXPECT_NEAR(back[2], a.z, 1e-3);
    }
}

TEST(ViewCameraTest, StartAnglesSurviveTheReadBack)
{
    ViewCamera camera;
    camera.setAxisPosition(-32, -32, -16);
    camera.setRotation(-60, 0, 30);
    EXPECT_EQ(camera.getRotation(), (std::vector<float>{-60, 0, 30}));
    camera.updateAnglesFromMatrix();
    const std::vector<float> back = camera.getRotation();
    EXPECT_NEAR(back[0], -60, 1e-4);
    EXPECT_NEAR(back[1], 0, 1e-4);
    EXPECT_NEAR(back[2], 30, 1e-4);
}

// A scene point p is drawn at Rx Ry Rz (p + axis) + (panX, panY, 0), the
// turn about z applied first. Worked by hand for p = (20, 5, -8), axis =
// (7, -3, 11), so p + axis = (27, 2, 3), and the pan (10, -4):
// - Rz(90) takes (x, y, z) to (-y, x, z): (-2, 27, 3), drawn at (8, 23, 3);
// - Rx(90) takes (x, y, z) to (x, -z, y): (27, -3, 2), drawn at (37, -7, 2);
// - Ry(90) takes (x, y, z) to (z, y, -x): (3, 2, -27), drawn at (13, -2, -27);
// - Rx(90) Ry(90): (3, 2, -27), then (3, 27, 2), drawn at (13, 23, 2);
// - Rx(-60) Rz(30): Rz(30) gives (27 cos 30 - 2 sin 30, 27 sin 30 + 2 cos 30,
//   3) = (22.382686, 15.232051, 3); Rx(-60) gives y = 15.232051 * 0.5 +
//   3 * 0.866025 = 10.214102, z = -15.232051 * 0.866025 + 3 * 0.5 =
//   -11.691508; drawn at (32.382686, 6.214102, -11.691508).
TEST(ViewCameraTest, TransformTurnsAboutTheAxisPointAndPansOnTheScreen)
{
    struct Case
    {
        Angles angles;
        QVector3D drawn;
    };
    const Case cases[] = {
        {{0, 0, 0}, {37, -2, 3}},   {{0, 0, 90}, {8, 23, 3}},
        {{90, 0, 0}, {37, -7, 2}},  {{0, 90, 0}, {13, -2, -27}},
        {{90, 90, 0}, {13, 23, 2}}, {{-60, 0, 30}, {32.382686f, 6.214102f, -11.691508f}},
    };
    const QVector3D axis(7, -3, 11);
    const QVector3D p(20, 5, -8);
    for (const Case& c : cases) {
        const Angles& a = c.angles;
        SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
        ViewCamera camera;
        camera.setAxisPosition(axis.x(), axis.y(), axis.z());
        camera.setRotationVector(a.x, a.y, a.z);
        camera.setViewPosition(10, -4);
        expectNear(camera.getTransform().map(p), c.drawn);
        // The pivot stays at the pan whatever the rotation.
        expectNear(camera.getTransform().map(-axis), QVector3D(10, -4, 0));
    }
}

TEST(ViewCameraTest, ViewPositionMovesThePictureRightWhateverTheRotation)
{
    for (const Angles& a : rotations) {
        SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
        ViewCamera camera;
        camera.setRotationVector(a.x, a.y, a.z);
        const QVector3D p(3, 4, 5);
        const QVector3D before = camera.getTransform().map(p);
        camera.setViewPosition(10, 0);
        expectNear(camera.getTransform().map(p) - before, QVector3D(10, 0, 0));
        camera.translateViewPosition(0, 2.5f);
        expectNear(camera.getTransform().map(p) - before, QVector3D(10, 2.5f, 0));
        EXPECT_EQ(camera.getViewPosition(), (std::vector<float>{10, 2.5f}));
    }
}

TEST(ViewCameraTest, AxisMovesOnTheScreenAndByWorldSteps)
{
    ViewCamera camera;
    camera.setRotation(-60, 0, 30);
    const QVector3D p(1, 2, 3);
    const QVector3D before = camera.getTransform().map(p);
    camera.moveAxisPositionOnScreen(6, -2);
    expectNear(camera.getTransform().map(p) - before, QVector3D(6, -2, 0));

    ViewCamera keys;
    keys.translateAxisPosition(5, 0, 0);
    keys.translateAxisPosition(0, 0, -5);
    EXPECT_EQ(keys.getAxisPosition(), (std::vector<float>{5, 0, -5}));
}

// A drag turn is a turn about an eye axis after the current orientation.
// Worked by hand for p = (10, -20, 30):
// - from no rotation, 90 degrees about z: (-y, x, z) = (20, 10, 30);
// - from Rz(90), 90 degrees about x: Rz(90) p = (20, 10, 30), then
//   (x, -z, y) = (20, -30, 10);
// - from no rotation, 180 degrees about n = (0.6, 0.8, 0): 2 (n.p) n - p with
//   n.p = 6 - 16 = -10, so (-12, -16, 0) - p = (-22, 4, -30).
TEST(ViewCameraTest, RotateAboutAxisTurnsInEyeCoordinates)
{
    struct Case
    {
        Angles start;
        float axis[3];
        float angle;
        QVector3D drawn;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 90, {20, 10, 30}},
        {{0, 0, 90}, {1, 0, 0}, 90, {20, -30, 10}},
        {{0, 0, 0}, {0.6f, 0.8f, 0}, 180, {-22, 4, -30}},
    };
    const QVector3D p(10, -20, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis[0] << ", " << c.axis[1] << ", " << c.axis[2]);
        ViewCamera camera;
        camera.setRotation(c.start.x, c.start.y, c.start.z);
        camera.rotateAboutAxis(c.axis, c.angle);
        expectNear(camera.getTransform().map(p), c.drawn, 1e-2f);
    }
}

TEST(ViewCameraTest, DegenerateTurnLeavesTheCameraAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float axis[3];
        float angle;
    };
    const Case cases[] = {
        {"zero axis", {0, 0, 0}, 15},
        {"NaN angle", {0, 0, 1}, nan},
        {"NaN axis", {nan, 0, 1}, 15},
        {"infinite angle", {0, 1, 0}, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewCamera camera;
        camera.setRotation(-60, 0, 30);
        camera.rotateAboutAxis(c.axis, c.angle);
        EXPECT_EQ(camera.getRotation(), (std::vector<float>{-60, 0, 30}));
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(camera.getTransform().constData()[i]));
    }
}

// Every change goes through the binder, which makes the view's context
// current before anything is loaded; a binder saying no keeps OpenGL out.
TEST(ViewCameraTest, EveryChangeAsksTheContextBinder)
{
    ViewCamera camera;
    int asked = 0;
    camera.setContextBinder([&asked] {
        ++asked;
        return false;
    });
    const float axis[3] = {0, 0, 1};
    camera.setRotation(1, 2, 3);
    camera.setRotationVector(std::vector<float>{4, 5, 6});
    camera.rotateAboutAxis(axis, 10);
    camera.setViewPosition(1, 1);
    camera.translateViewPosition(1, 1);
    camera.setAxisPosition(std::vector<float>{1, 2, 3});
    camera.translateAxisPosition(1, 0, 0);
    camera.moveAxisPositionOnScreen(1, 0);
    EXPECT_EQ(asked, 8);
}

} // namespace
