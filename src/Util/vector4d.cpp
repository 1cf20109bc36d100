/*
 * Arithmetic and indexed access for four-component values, with w treated like the other
 * components throughout. The compound operators change the left operand and return it for
 * chaining, while the free ones build a new value.
 */
#include "Util/vector4d.h"

#include "Util/vector3d.h"

namespace Util {

Vector4D& Vector4D::operator=(const Vector4D& other)
{
    x = other.x;
    y = other.y;
    z = other.z;
    w = other.w;
    return *this;
}

double& Vector4D::operator[](int index)
{
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        return w;
    }
}

double Vector4D::operator[](int index) const
{
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        return w;
    }
}

Vector4D& Vector4D::operator+=(const Vector4D& other)
{
    x += other.x;
    y += other.y;
    z += other.z;
    w += other.w;
    return *this;
}

Vector4D operator*(const double& factor, const Vector4D& v)
{
    return Vector4D(factor * v.x, factor * v.y, factor * v.z, factor * v.w);
}

Vector4D operator+(const Vector4D& a, const Vector4D& b)
{
    return Vector4D(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

// A plain Vector4D operand converts through Vector3D's constructor, which zeroes w: (1, 2, 3, 1) -
// (0, 0, 0, 0.5) gives w = 0, not 0.5.
Vector4D operator-(const Vector3D& a, const Vector3D& b)
{
    return Vector4D(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

} // namespace Util
