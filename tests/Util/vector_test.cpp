/*
 * Pins the arithmetic and indexing of the four-component vector and the way the three-component
 * one treats the w it also carries. Constructing a Vector3D sets w to 0, while assigning to one
 * leaves w as it was.
 */
#include "Util/vector3d.h"
#include "Util/vector4d.h"

#include <gtest/gtest.h>

using Util::Vector3D;
using Util::Vector4D;

TEST(Vector4D, IndexOperatorMapsEveryOtherIndexToW)
{
    Vector4D v(1, 2, 3, 4);
    const struct
    {
        int index;
        double expected;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {7, 4}, {-1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(v[c.index], c.expected);
        EXPECT_EQ(static_cast<const Vector4D&>(v)[c.index], c.expected);
    }
    // The writable operator must also hand out w itself for an index out of range, not a copy.
    v[-5] = 9;
    EXPECT_EQ(v.w, 9);
}

TEST(Vector4D, ArithmeticWorksOnAllFourComponents)
{
    const Vector4D a(1, 2, 3, 4), b(10, 20, 30, 40);
    const Vector4D sum = a + b;
    EXPECT_EQ(sum.x, 11);
    EXPECT_EQ(sum.w, 44);
    const Vector4D scaled = 2.0 * a;
    EXPECT_EQ(scaled.y, 4);
    EXPECT_EQ(scaled.w, 8);
    // A single number fills all four components, so adding b gives 1 + 30 in z and 1 + 40 in w.
    Vector4D acc(1);
    acc += b;
    EXPECT_EQ(acc.z, 31);
    EXPECT_EQ(acc.w, 41);
    EXPECT_EQ(Vector4D(3).w, 3);
    EXPECT_EQ(acc.data()[0], acc.x);
}

TEST(Vector3D, KeepsWAtZeroThroughItsOwnConstructors)
{
    const Vector4D withW(1, 2, 3, 5);
    EXPECT_EQ(Vector3D(withW).w, 0);
    EXPECT_EQ(Vector3D(7).w, 0);
    EXPECT_EQ(Vector3D(7).z, 7);

    Vector3D target(0, 0, 0);
    // A value that differs from both 0 and the source's 5, so that clearing w and copying it would
    // each be noticed.
    target.w = 2;
    target = withW;
    EXPECT_EQ(target.x, 1);
    EXPECT_EQ(target.z, 3);
    EXPECT_EQ(target.w, 2) << "assignment copies x, y and z only";

    const Vector4D diff = Vector3D(5, 5, 5) - Vector3D(1, 2, 3);
    EXPECT_EQ(diff.x, 4);
    EXPECT_EQ(diff.z, 2);
    double x, y, z;
    Vector3D(1.5, 2.5, 3.5).getXYZ(x, y, z);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, 2.5);
    EXPECT_EQ(z, 3.5);
}
