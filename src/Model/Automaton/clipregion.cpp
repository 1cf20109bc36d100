/*
 * Holds a set of half-spaces and tests points against their intersection. A new plane is scaled
 * first and only then compared with the stored ones, so one plane given at two scales, such as (1,
 * 0, 0, 0) and (2, 0, 0, 0), is kept once.
 */
#include "Model/Automaton/clipregion.h"

#include <QMutexLocker>

#include <cmath>

namespace {

const double tolerance = 1e-6;

} // namespace

void ClipRegion::addPlane(float a, float b, float c, float d)
{
    std::vector<float> plane{a, b, c, d};
    if (!normalizePlane(plane))
        return;
    insertIfNew(plane);
}

void ClipRegion::insertIfNew(const std::vector<float>& plane)
{
    for (const std::vector<float>& stored : planes) {
        if (isSamePlane(plane, stored))
            return;
    }
    QMutexLocker lock(&mutex);
    planes.push_back(plane);
}

bool ClipRegion::normalizePlane(std::vector<float>& plane)
{
    const double a = plane[0], b = plane[1], c = plane[2], d = plane[3];
    // The squared length of the normal is tested, so normals up to length 0.001 count as null; the
    // negated comparison also rejects NaN.
    if (!(a * a + b * b + c * c > tolerance))
        return false;
    const double length = std::sqrt(a * a + b * b + c * c + d * d);
    for (float& coefficient : plane)
        coefficient = static_cast<float>(coefficient / length);
    return true;
}

bool ClipRegion::isSamePlane(const std::vector<float>& newPlane,
                             const std::vector<float>& storedPlane)
{
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(double(newPlane[i]) - double(storedPlane[i])) > tolerance)
            return false;
    }
    return true;
}

bool ClipRegion::contains(float x, float y, float z) const
{
    for (const std::vector<float>& p : planes) {
        // A sum of exactly 0 passes, while a NaN sum counts as outside.
        if (!(double(p[0]) * x + double(p[1]) * y + double(p[2]) * z + double(p[3]) < tolerance))
            return false;
    }
    return true;
}

void ClipRegion::clear()
{
    planes.clear();
}
