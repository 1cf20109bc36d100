/*
 * Builds a triangle mesh of the unit sphere by splitting the faces of an icosahedron and pushing
 * each new vertex out to the sphere. The faces are found by testing vertex triples for edge
 * length, and their outward winding is kept through every split. The result is a flat list without
 * shared vertices, ready for glDrawArrays.
 */
#include "Model/Automaton/spheremesh.h"

#include <array>
#include <cmath>

namespace Model {
namespace Automaton {

namespace {

using Point = std::array<float, 3>;

// The point must not be the origin, as its length is the divisor.
Point unit(const Point& p)
{
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return {p[0] / length, p[1] / length, p[2] / length};
}

// The middle of a chord lies inside the sphere, so it is scaled out: (0, a, b) and (0, -a, b) meet
// at (0, 0, 0.85), which becomes (0, 0, 1). Swapping the arguments gives the same floats, so
// neighbouring faces agree on their shared vertex and no cracks open.
Point midpoint(const Point& a, const Point& b)
{
    return unit({(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f});
}

// The twenty faces of the icosahedron: the triples of vertices at edge
// distance from each other, turned counter-clockwise seen from outside.
std::vector<std::array<Point, 3>> icosahedron()
{
    // a² + b² is 1, so all twelve vertices lie on the unit sphere.
    const float a = 0.525731f;
    const float b = 0.850651f;
    const Point vertices[12] = {{0, a, b}, {0, a, -b}, {0, -a, b}, {0, -a, -b},
                                {a, b, 0}, {a, -b, 0}, {-a, b, 0}, {-a, -b, 0},
                                {b, 0, a}, {-b, 0, a}, {b, 0, -a}, {-b, 0, -a}};
    auto distance2 = [](const Point& p, const Point& q) {
        const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
        return dx * dx + dy * dy + dz * dz;
    };
    // The edge is 2a long, squared about 1.106. The next larger squared distance between vertices
    // is about 2.894, so the tolerance only has to absorb rounding.
    const float edge2 = 4 * a * a;
    auto isEdge = [&](const Point& p, const Point& q) {
        return std::fabs(distance2(p, q) - edge2) < 1e-3f;
    };
    std::vector<std::array<Point, 3>> faces;
    // With i < j < k each face turns up once, but in an arbitrary winding.
    for (int i = 0; i < 12; ++i) {
        for (int j = i + 1; j < 12; ++j) {
            for (int k = j + 1; k < 12; ++k) {
                const Point& p = vertices[i];
                const Point& q = vertices[j];
                const Point& r = vertices[k];
                if (!isEdge(p, q) || !isEdge(q, r) || !isEdge(r, p))
                    continue;
                const Point u = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                const Point w = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
                const Point n = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                 u[0] * w[1] - u[1] * w[0]};
                // The normal's dot product with the corner sum, three times the face's centre, is
                // positive when the normal points away from the origin; otherwise swapping two
                // corners reverses it.
                const float outward = n[0] * (p[0] + q[0] + r[0]) + n[1] * (p[1] + q[1] + r[1]) +
                                      n[2] * (p[2] + q[2] + r[2]);
                if (outward > 0)
                    faces.push_back({p, q, r});
                else
                    faces.push_back({p, r, q});
            }
        }
    }
    return faces;
}

} // namespace

std::vector<float> buildSphereMesh(int level)
{
    std::vector<std::array<Point, 3>> faces = icosahedron();
    // Levels such as 0, 3 or -1 all mean no split: 20 triangles, 180 floats. Level 1 gives 80
    // triangles and level 2 gives 320.
    const int levels = level == 1 || level == 2 ? level : 0;
    for (int l = 0; l < levels; ++l) {
        std::vector<std::array<Point, 3>> finer;
        finer.reserve(faces.size() * 4);
        for (const std::array<Point, 3>& f : faces) {
            const Point m01 = midpoint(f[0], f[1]);
            const Point m12 = midpoint(f[1], f[2]);
            const Point m20 = midpoint(f[2], f[0]);
            // Three corner triangles and the middle one, each listed in the parent's turning
            // sense.
            finer.push_back({f[0], m01, m20});
            finer.push_back({m01, f[1], m12});
            finer.push_back({m20, m12, f[2]});
            finer.push_back({m01, m12, m20});
        }
        faces.swap(finer);
    }
    std::vector<float> mesh;
    mesh.reserve(faces.size() * 9);
    for (const std::array<Point, 3>& f : faces) {
        for (const Point& p : f)
            mesh.insert(mesh.end(), p.begin(), p.end());
    }
    return mesh;
}

} // namespace Automaton
} // namespace Model
