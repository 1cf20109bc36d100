#pragma once

#include "Util/vector4d.h"

#include <QMetaType>

namespace Util {

// Vector3D: a Vector4D used as a point or displacement. Its own constructors
// leave w at 0 and its assignments copy x, y and z only.
class Vector3D : public Vector4D
{
public:
    Vector3D() : Vector4D() {}
    explicit Vector3D(double value) : Vector4D(value, value, value, 0) {}
    Vector3D(double x, double y, double z) : Vector4D(x, y, z, 0) {}
    Vector3D(const Vector4D& other) : Vector4D(other.x, other.y, other.z, 0) {}
    Vector3D(const Vector3D& other) : Vector4D(other.x, other.y, other.z, 0) {}
    ~Vector3D() override = default;

    Vector3D& operator=(const Vector3D& other)
    {
        x = other.x;
        y = other.y;
        z = other.z;
        return *this;
    }
    Vector3D& operator=(const Vector4D& other)
    {
        x = other[0];
        y = other[1];
        z = other[2];
        return *this;
    }

    void getXYZ(double& outX, double& outY, double& outZ) const
    {
        outX = x;
        outY = y;
        outZ = z;
    }
};

} // namespace Util

// Step parameters hold corners and directions in QVariants.
Q_DECLARE_METATYPE(Util::Vector3D)
