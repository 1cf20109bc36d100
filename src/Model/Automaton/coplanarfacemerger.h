#pragma once

#include "Model/Geometry/quadface.h"

#include <cstdint>
#include <vector>

namespace Model {
namespace Automaton {

class MaterialColorTable;

// CoplanarFaceMerger: joins the opaque cubic faces of one x slab that lie
// side by side in one plane, face the same way and show the same material
// into larger quads, so that a flat surface of many cells is drawn with a
// few vertices. Faces are added in ascending cell order (x, then y, then z),
// which keeps every plane's faces in row order without sorting. Each row is
// cut into runs of equal material; runs that repeat in the next row
// continue one rectangle.
class CoplanarFaceMerger
{
public:
    // Starts a slab of the planes [xBegin, xEnd) whose faces lie in the y
    // range [0, ySize) and z range [0, zSize) of plane indexes; keeps the
    // memory of earlier use.
    void reset(unsigned xBegin, unsigned xEnd, unsigned ySize, unsigned zSize);
    // The face (0 to 5, face-neighbour order) of the cell at x, y, z.
    void add(unsigned x, unsigned y, unsigned z, int face, std::uint32_t materialId)
    {
        Record record;
        record.id = materialId;
        std::vector<Record>* bucket;
        if (face < 2) {
            record.u = x;
            record.v = y;
            bucket = &buckets[face][z];
        } else if (face < 4) {
            record.u = x;
            record.v = z;
            bucket = &buckets[face][y];
        } else {
            record.u = y;
            record.v = z;
            bucket = &buckets[face][x - xFirst];
        }
        bucket->push_back(record);
    }
    // Appends the merged quads, with the colours of their materials.
    void appendQuads(const MaterialColorTable& colors, const float cellSize[3],
                     std::vector<Geometry::QuadFace>& out);

private:
    struct Record
    {
        unsigned u;
        unsigned v;
        std::uint32_t id;
    };
    struct Rectangle
    {
        unsigned u0;
        unsigned u1;
        unsigned v0;
        unsigned v1;
        std::uint32_t id;
    };

    void emitRectangle(int face, unsigned plane, const Rectangle& rectangle,
                       const MaterialColorTable& colors, const float cellSize[3],
                       std::vector<Geometry::QuadFace>& out,
                       Geometry::QuadFace::SerialBlock& serials) const;

    // Per face, per plane (z for faces 0 and 1, y for 2 and 3, x from the
    // slab's first plane for 4 and 5): the plane's faces in row order.
    std::vector<std::vector<Record>> buckets[6];
    unsigned xFirst = 0;
    std::vector<Rectangle> open;
    std::vector<Rectangle> next;
};

} // namespace Automaton
} // namespace Model
