#pragma once

namespace Util {

// Vector4D: a plain value of four doubles, used for positions (w = 0) and RGBA
// colours alike. Indexes 0, 1, 2 address x, y, z; every other index addresses w.
class Vector4D
{
public:
    Vector4D() : x(0), y(0), z(0), w(0) {}
    explicit Vector4D(double value) : x(value), y(value), z(value), w(value) {}
    Vector4D(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}
    Vector4D(const Vector4D&) = default;
    virtual ~Vector4D() = default;

    Vector4D& operator=(const Vector4D& other);

    double& operator[](int index);
    double operator[](int index) const;

    Vector4D& operator+=(const Vector4D& other);

    double* data() { return &x; }
    const double* data() const { return &x; }

    double x;
    double y;
    double z;
    double w;
};

class Vector3D;

Vector4D operator*(const double& factor, const Vector4D& v);
Vector4D operator+(const Vector4D& a, const Vector4D& b);
Vector4D operator-(const Vector3D& a, const Vector3D& b);

} // namespace Util
