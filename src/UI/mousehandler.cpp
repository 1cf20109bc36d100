/*
 * Turns mouse positions in a viewport into a shift, a rotation axis with angle, or the direction
 * of a lamp. A drag begins with setFirtPosition, which fixes the mode; each setSecondPosition then
 * moves the current point to previous and takes a new one, and getResult reads the outcome. Points
 * are measured from the viewport's centre, and in the other modes than Pan a depth is made up by
 * placing them on a curved surface. The viewport size has to be set before a drag, as it starts at
 * 0. The wheel functions do not touch the drag.
 */
#include "UI/mousehandler.h"

#include <QtDebug>

#include <algorithm>
#include <cmath>

MouseHandler::MouseHandler()
    : startPoint{0, 0, 0}, current{0, 0, 0}, previous{0, 0, 0}, centrePoint{0, 0, 0}, width(0),
      height(0), radius(0), scale(1), mode(Pan)
{
}

void MouseHandler::setViewportSize(float newWidth, float newHeight)
{
    width = newWidth;
    height = newHeight;
    radius = std::min(width / 2, height / 2);
}

void MouseHandler::setScale(float newScale)
{
    scale = newScale;
}

void MouseHandler::centre(float x, float y, float point[3]) const
{
    // Window y grows downwards and is turned to grow upwards: in a 200 by 100 viewport, (150, 20)
    // becomes (50, 30). The depth point[2] is not written, so callers set it themselves or keep
    // the old one.
    point[0] = x - width / 2;
    point[1] = height / 2 - y;
}

float MouseHandler::lampSphereZ(float xc, float yc) const
{
    const float radicand = radius * radius - xc * xc - yc * yc;
    // Outside the sphere's outline there is no real root, so the point is put at depth 0.
    return radicand > 0 ? std::sqrt(radicand) : 0.0f;
}

// The ellipsoid's semi-axes are width / axisFactor and height / axisFactor.
float MouseHandler::ellipsoidZ(float xc, float yc, float axisFactor) const
{
    if (width <= 0 || height <= 0)
        return 0.0f;
    const float f = axisFactor * axisFactor;
    const float sum = width + height;
    // The third semi-axis is the mean of width and height: at the centre of a 200 by 100 viewport
    // the depth is 150. The test above keeps a viewport without area from dividing by zero.
    const float radicand =
        (1 - f * xc * xc / (width * width) - f * yc * yc / (height * height)) * sum * sum / 4;
    return radicand > 0 ? std::sqrt(radicand) : 0.0f;
}

float MouseHandler::laterZ(float xc, float yc) const
{
    switch (mode) {
    case LampSphere:
        return lampSphereZ(xc, yc);
    case SphereRotation: {
        // The sphere goes through the point where the drag began, which lies on its rim at depth
        // 0. After a start at (30, 40) its radius is 50, so (30, 0) gets depth 40.
        const float radicand =
            startPoint[0] * startPoint[0] + startPoint[1] * startPoint[1] - xc * xc - yc * yc;
        return radicand > 0 ? std::sqrt(radicand) : 0.0f;
    }
    case EllipsoidRotation:
        return ellipsoidZ(xc, yc, 1);
    case Pan:
        break;
    }
    return current[2];
}

void MouseHandler::setFirtPosition(float x, float y, ParametersTypes newMode)
{
    mode = newMode;
    // All three points begin at the same place, so a Pan result read before the first move is 0,
    // 0.
    centre(x, y, startPoint);
    centre(x, y, current);
    centre(x, y, previous);
    switch (mode) {
    case LampSphere: {
        const float radicand = radius * radius - current[0] * current[0] - current[1] * current[1];
        if (radicand > 0) {
            current[2] = std::sqrt(radicand);
            qDebug().nospace() << "Setting z to " << current[2];
        } else {
            qDebug().noquote() << "Setting z to zero";
            current[2] = 0;
        }
        break;
    }
    case SphereRotation:
        startPoint[2] = previous[2] = current[2] = 0;
        break;
    case EllipsoidRotation:
        current[2] = ellipsoidZ(current[0], current[1], 2);
        break;
    case Pan:
        break;
    }
}

void MouseHandler::setSecondPosition(float x, float y)
{
    // The copy must come first, or previous would hold the new point and each step would be empty.
    std::copy(current, current + 3, previous);
    centre(x, y, current);
    current[2] = laterZ(current[0], current[1]);
}

void MouseHandler::getResult(float* out, ParametersTypes requested) const
{
    // A request for another mode than the drag's leaves out untouched, so callers should give it a
    // starting value. Rotations fill four floats, axis then degrees; the other modes fill two.
    if (!out || requested != mode)
        return;
    switch (mode) {
    case SphereRotation:
    case EllipsoidRotation:
        // With the centre at the origin the normal points along previous x current: a move from
        // (1, 0, 0) to (0, 1, 0) turns about (0, 0, 1).
        planeNormal(current, previous, centrePoint, out);
        out[3] = angleBetween(current, previous);
        break;
    case Pan:
        out[0] = (current[0] - previous[0]) / scale;
        out[1] = (current[1] - previous[1]) / scale;
        break;
    case LampSphere:
        // Both are radians: the angle around the view axis, then the height above the screen
        // plane. A point at the very centre gives 0 and a quarter turn.
        out[0] = std::atan2(current[1], current[0]);
        out[1] =
            std::atan2(current[2], std::sqrt(current[0] * current[0] + current[1] * current[1]));
        break;
    }
}

float MouseHandler::angleBetween(const float a[3], const float b[3])
{
    const double cx = double(a[1]) * b[2] - double(a[2]) * b[1];
    const double cy = double(a[2]) * b[0] - double(a[0]) * b[2];
    const double cz = double(a[0]) * b[1] - double(a[1]) * b[0];
    const double lengths =
        std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]) *
        std::sqrt(double(b[0]) * b[0] + double(b[1]) * b[1] + double(b[2]) * b[2]);
    // Written as a negation so that NaN is caught along with a zero length, which has no
    // direction.
    if (!(lengths > 0) || !std::isfinite(lengths))
        return 0.0f;
    // Rounding can push the sine of nearly parallel vectors past 1.
    const double sine = std::min(1.0, std::sqrt(cx * cx + cy * cy + cz * cz) / lengths);
    if (!std::isfinite(sine))
        return 0.0f;
    return float(std::asin(sine) * 180.0 / 3.1415927);
}

void MouseHandler::planeNormal(const float p1[3], const float p2[3], const float p3[3],
                               float normal[3])
{
    const float u[3] = {p3[0] - p2[0], p3[1] - p2[1], p3[2] - p2[2]};
    const float v[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    normal[0] = u[1] * v[2] - u[2] * v[1];
    normal[1] = u[2] * v[0] - u[0] * v[2];
    normal[2] = u[0] * v[1] - u[1] * v[0];
    const float length =
        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // Points on one line have no plane; their normal stays the zero vector instead of being
    // divided by 0.
    if (length != 0) {
        normal[0] /= length;
        normal[1] /= length;
        normal[2] /= length;
    }
}

float MouseHandler::clampZoom(float zoom)
{
    // Written so that a NaN also ends at the lower bound.
    if (!(zoom >= minimumZoom))
        return minimumZoom;
    return std::min(zoom, maximumZoom);
}

float MouseHandler::zoomAfterWheel(float zoom, int delta)
{
    const float d = float(delta);
    // Dividing on the way down undoes the same step up: 120 takes 1 to 1.1, and -120 brings it
    // back. The divisor is at least 1, since delta is not positive there.
    const float next = delta > 0 ? zoom * (1 + d / 1200) : zoom / (1 - d / 1200);
    return clampZoom(next);
}

float MouseHandler::lampRadiusAfterWheel(float radius, int delta)
{
    const float d = float(delta);
    if (radius >= 1)
        return delta > 0 ? radius * (1 + d / 1200) : radius / (1 - d / 1200);
    // Scaling could never leave 0, so below 1 the radius jumps: up to 2, otherwise to 0. Negative
    // radii and NaN fall through to 0.
    if (radius >= 0 && radius < 1)
        return delta > 0 ? 2.0f : 0.0f;
    return 0.0f;
}
