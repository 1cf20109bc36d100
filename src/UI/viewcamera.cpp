/*
 * Keeps a camera as rotation angles, a screen pan and an axis position, and rebuilds the drawing
 * matrix from them on every change. The angles are the source of that matrix; modelview is held
 * beside it for its rotation part, which turns screen displacements into world ones. A change of
 * angles therefore has to refresh modelview first, then worldPan, then transform, while an axis
 * move needs just the last step.
 */
#include "UI/viewcamera.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// The value of pi the angle read-back works with.
constexpr double anglePi = 3.1415927;

} // namespace

// QMatrix4x4 members start as identity, which already fits zero angles and offsets, so no matrix
// is computed here.
ViewCamera::ViewCamera()
    : viewPosition{0, 0}, worldPan{0, 0, 0}, rotation{0, 0, 0}, axisPosition{0, 0, 0}
{
}

QMatrix4x4 ViewCamera::rotationMatrix(float rx, float ry, float rz)
{
    QMatrix4x4 m;
    m.rotate(rx, 1, 0, 0);
    m.rotate(ry, 0, 1, 0);
    m.rotate(rz, 0, 0, 1);
    return m;
}

void ViewCamera::applyTransform()
{
    // A point is panned first and rotated last. As worldPan is the pan turned back by this same
    // rotation, the picture still shifts by (x, y) along the screen.
    QMatrix4x4 m = rotationMatrix(rotation[0], rotation[1], rotation[2]);
    m.translate(axisPosition[0], axisPosition[1], axisPosition[2]);
    m.translate(worldPan[0], worldPan[1], worldPan[2]);
    transform = m;
    if (contextBinder && contextBinder())
        loadTransform();
}

void ViewCamera::loadTransform() const
{
    // Leaves GL_MODELVIEW as the current matrix mode. constData() is column-major, the layout
    // glLoadMatrixf expects.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(transform.constData());
}

void ViewCamera::setAngles(float rx, float ry, float rz)
{
    QMatrix4x4 m;
    m.translate(axisPosition[0], axisPosition[1], axisPosition[2]);
    modelview = m * rotationMatrix(rx, ry, rz);
    rotation[0] = rx;
    rotation[1] = ry;
    rotation[2] = rz;
    updateWorldPan();
    applyTransform();
}

void ViewCamera::setRotation(int rx, int ry, int rz)
{
    setAngles(float(rx), float(ry), float(rz));
}

void ViewCamera::setRotationVector(float rx, float ry, float rz)
{
    setAngles(rx, ry, rz);
}

void ViewCamera::setRotationVector(const std::vector<float>& angles)
{
    if (angles.size() >= 3)
        setAngles(angles[0], angles[1], angles[2]);
}

void ViewCamera::rotateAboutAxis(const float axis[3], float angle)
{
    // A degenerate drag step (no axis, or a non-finite value) must not turn
    // the camera: a NaN would stay in the angles for good.
    const float length2 = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    if (!std::isfinite(angle) || !std::isfinite(length2) || length2 == 0.0f)
        return;
    QMatrix4x4 m;
    m.rotate(angle, axis[0], axis[1], axis[2]);
    // The new turn multiplies from the left, so it acts about eye axes. The angles must be read
    // back from the product, because applyTransform builds from them and not from modelview.
    modelview = m * rotationMatrix(rotation[0], rotation[1], rotation[2]);
    updateAnglesFromMatrix();
    updateWorldPan();
    applyTransform();
}

// Solves Rx Ry Rz for its angles: element (0, 2) is sin(ry), while (1, 2) and (2, 2) are -sin(rx)
// cos(ry) and cos(rx) cos(ry). The square root is not negative, so y comes back within -90 to 90:
// angles (0, 120, 0) read back as y = 60 with x and z at 180 or -180, the same orientation.
void ViewCamera::updateAnglesFromMatrix()
{
    const double r00 = modelview(0, 0);
    const double r01 = modelview(0, 1);
    const double r02 = modelview(0, 2);
    const double r12 = modelview(1, 2);
    const double r22 = modelview(2, 2);
    rotation[0] = float(-std::atan2(r12, r22) * 180.0 / anglePi);
    rotation[1] = float(std::atan2(r02, std::sqrt(r12 * r12 + r22 * r22)) * 180.0 / anglePi);
    rotation[2] = float(-std::atan2(r01, r00) * 180.0 / anglePi);
}

// With y turned by 90 degrees, a pan of (2, 0) gives worldPan (0, 0, 2), which the rotation
// carries back to (2, 0, 0) on the screen.
void ViewCamera::updateWorldPan()
{
    // Rotation part transposed times (x, y, 0); the column-major elements
    // 0, 1 / 4, 5 / 8, 9 are the first two rows of each column.
    const float* m = modelview.constData();
    const float x = viewPosition[0];
    const float y = viewPosition[1];
    worldPan[0] = m[0] * x + m[1] * y;
    worldPan[1] = m[4] * x + m[5] * y;
    worldPan[2] = m[8] * x + m[9] * y;
}

void ViewCamera::setViewPosition(float x, float y)
{
    viewPosition[0] = x;
    viewPosition[1] = y;
    updateWorldPan();
    applyTransform();
}

void ViewCamera::setViewPosition(const std::vector<float>& position)
{
    if (position.size() >= 2)
        setViewPosition(position[0], position[1]);
}

void ViewCamera::translateViewPosition(float dx, float dy)
{
    setViewPosition(viewPosition[0] + dx, viewPosition[1] + dy);
}

void ViewCamera::setAxisPosition(float x, float y, float z)
{
    axisPosition[0] = x;
    axisPosition[1] = y;
    axisPosition[2] = z;
    applyTransform();
}

void ViewCamera::setAxisPosition(const std::vector<float>& position)
{
    if (position.size() >= 3)
        setAxisPosition(position[0], position[1], position[2]);
}

void ViewCamera::translateAxisPosition(float dx, float dy, float dz)
{
    setAxisPosition(axisPosition[0] + dx, axisPosition[1] + dy, axisPosition[2] + dz);
}

// The axis translation acts before the rotation, so a screen displacement is first turned into
// world axes, as in updateWorldPan.
void ViewCamera::moveAxisPositionOnScreen(float dx, float dy)
{
    const float* m = modelview.constData();
    translateAxisPosition(m[0] * dx + m[1] * dy, m[4] * dx + m[5] * dy, m[8] * dx + m[9] * dy);
}

std::vector<float> ViewCamera::getViewPosition() const
{
    return {viewPosition[0], viewPosition[1]};
}

std::vector<float> ViewCamera::getAxisPosition() const
{
    return {axisPosition[0], axisPosition[1], axisPosition[2]};
}

std::vector<float> ViewCamera::getRotation() const
{
    return {rotation[0], rotation[1], rotation[2]};
}
