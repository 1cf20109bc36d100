/*
 * Builds the records of axis-aligned faces and numbers them. The public constructors that take
 * data draw an id, from the shared atomic counter or from a caller's block, and delegate to a
 * private constructor that copies corners and colours. The normal is not copied: a face points
 * into the static table, so its index can be computed back from the pointer. Normal indexes are
 * not checked, so callers must pass 0 to 5.
 */
#include "Model/Geometry/quadface.h"

#include <cstring>

namespace Model {
namespace Geometry {

const float QuadFace::normals[6][3] = {
    {0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0},
};

// Row k belongs to row k of normals, and the corner order sets the winding. For k = 1 the corners
// all have z = 1 and run (0,0), (1,0), (1,1), (0,1) in x and y.
const float QuadFace::corners[6][4][3] = {
    {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
    {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
    {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
};

std::atomic<int> QuadFace::serialCounter(0);

int QuadFace::nextSerialId()
{
    // Faces are built by concurrent slab tasks; only uniqueness matters.
    return serialCounter.fetch_add(1, std::memory_order_relaxed);
}

void QuadFace::SerialBlock::refill()
{
    // Large enough that the counter is touched rarely next to the faces a
    // slab makes; a thread's block lasts from one build to the next, so only
    // a thread that ends leaves ids unused.
    const unsigned size = 1024;
    // fetch_add returns the value before the addition, so the block owns that id and the 1023
    // after it. With the counter at 2048, the block hands out 2048 to 3071 and the counter moves
    // on to 3072.
    next = unsigned(serialCounter.fetch_add(int(size), std::memory_order_relaxed));
    left = size;
}

QuadFace::SerialBlock& QuadFace::SerialBlock::ofThisThread()
{
    // Each thread has its own block, so take() needs no lock; the reference must not be passed to
    // another thread.
    thread_local SerialBlock block;
    return block;
}

QuadFace::QuadFace()
    : vertices(), fillColor(), outlineColor(), normal(normals[0]), materialId(0),
      serialId(nextSerialId())
{
}

QuadFace::QuadFace(int serial, const float* vertex0, const float* vertex1, const float* vertex2,
                   const float* vertex3, int normalIndex, const float* fill, const float* outline,
                   int material)
    : normal(normals[normalIndex]), materialId(material), serialId(serial)
{
    std::memcpy(vertices[0], vertex0, sizeof(vertices[0]));
    std::memcpy(vertices[1], vertex1, sizeof(vertices[1]));
    std::memcpy(vertices[2], vertex2, sizeof(vertices[2]));
    std::memcpy(vertices[3], vertex3, sizeof(vertices[3]));
    std::memcpy(fillColor, fill, sizeof(fillColor));
    std::memcpy(outlineColor, outline, sizeof(outlineColor));
}

QuadFace::QuadFace(int serial, const float (&corners)[4][3], int normalIndex, const float* color,
                   int material)
    : normal(normals[normalIndex]), materialId(material), serialId(serial)
{
    std::memcpy(vertices, corners, sizeof(vertices));
    std::memcpy(fillColor, color, sizeof(fillColor));
    std::memcpy(outlineColor, color, sizeof(outlineColor));
}

QuadFace::QuadFace(const float* vertex0, const float* vertex1, const float* vertex2,
                   const float* vertex3, int normalIndex, const float* fill, const float* outline,
                   int material)
    : QuadFace(nextSerialId(), vertex0, vertex1, vertex2, vertex3, normalIndex, fill, outline,
               material)
{
}

QuadFace::QuadFace(const float (&corners)[4][3], int normalIndex, const float* color, int material)
    : QuadFace(nextSerialId(), corners, normalIndex, color, material)
{
}

QuadFace::QuadFace(const float* vertex0, const float* vertex1, const float* vertex2,
                   const float* vertex3, int normalIndex, const float* fill, const float* outline,
                   int material, SerialBlock& serials)
    : QuadFace(serials.take(), vertex0, vertex1, vertex2, vertex3, normalIndex, fill, outline,
               material)
{
}

QuadFace::QuadFace(const float (&corners)[4][3], int normalIndex, const float* color, int material,
                   SerialBlock& serials)
    : QuadFace(serials.take(), corners, normalIndex, color, material)
{
}

void QuadFace::setFillColor(const float* rgba)
{
    std::memcpy(fillColor, rgba, sizeof(fillColor));
}

void QuadFace::setOutlineColor(const float* rgba)
{
    std::memcpy(outlineColor, rgba, sizeof(outlineColor));
}

int QuadFace::getNormalIndex() const
{
    // The table holds three floats per row without gaps: a normal pointing at row 4 lies 12 floats
    // past the start, and 12 / 3 gives 4.
    return static_cast<int>((normal - normals[0]) / 3);
}

} // namespace Geometry
} // namespace Model
