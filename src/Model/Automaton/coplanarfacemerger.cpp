/*
 * Merges neighbouring cell faces that share a direction, a plane and an id into larger rectangles
 * and outputs each as one quad. reset sizes and empties the buckets, one per face direction and
 * plane; once they hold records, appendQuads sweeps each bucket row by row in u. Rectangles that
 * may still grow wait in open, and emitRectangle turns finished ones into scaled corners. The
 * sweep relies on records ascending in u, then in v.
 */
#include "Model/Automaton/coplanarfacemerger.h"

#include "Model/Automaton/materialcolortable.h"

namespace Model {
namespace Automaton {

using Geometry::QuadFace;

// xEnd must not be less than xBegin, because the difference is unsigned and sizes the buckets of
// faces 4 and 5. Clearing the inner vectors keeps their capacity for the next pass.
void CoplanarFaceMerger::reset(unsigned xBegin, unsigned xEnd, unsigned ySize, unsigned zSize)
{
    xFirst = xBegin;
    const std::size_t sizes[6] = {zSize, zSize, ySize, ySize, xEnd - xBegin, xEnd - xBegin};
    for (int face = 0; face < 6; ++face) {
        std::vector<std::vector<Record>>& planes = buckets[face];
        planes.resize(sizes[face]);
        for (std::vector<Record>& plane : planes)
            plane.clear();
    }
}

void CoplanarFaceMerger::appendQuads(const MaterialColorTable& colors, const float cellSize[3],
                                     std::vector<QuadFace>& out)
{
    QuadFace::SerialBlock& serials = QuadFace::SerialBlock::ofThisThread();
    for (int face = 0; face < 6; ++face) {
        const std::vector<std::vector<Record>>& planes = buckets[face];
        for (std::size_t p = 0; p < planes.size(); ++p) {
            const std::vector<Record>& records = planes[p];
            if (records.empty())
                continue;
            // Buckets of faces 4 and 5 count from xFirst, so the offset restores the absolute x
            // index.
            const unsigned plane = face >= 4 ? xFirst + unsigned(p) : unsigned(p);
            open.clear();
            std::size_t i = 0;
            while (i < records.size()) {
                // One row: its runs, each matched against the rectangles that
                // reached the row before (both lists ascend in v).
                const unsigned u = records[i].u;
                next.clear();
                std::size_t o = 0;
                while (i < records.size() && records[i].u == u) {
                    Rectangle run{u, u, records[i].v, records[i].v, records[i].id};
                    ++i;
                    // A gap in v or a change of id ends the run: v = 4, 5, 6 with one id gives 4
                    // to 6.
                    while (i < records.size() && records[i].u == u && records[i].v == run.v1 + 1 &&
                           records[i].id == run.id) {
                        run.v1 = records[i].v;
                        ++i;
                    }
                    // Later runs start at even higher v, so a rectangle starting before this run
                    // can no longer be matched.
                    while (o < open.size() && open[o].v0 < run.v0)
                        emitRectangle(face, plane, open[o++], colors, cellSize, out, serials);
                    // Only an identical v span and id in the directly preceding row may grow,
                    // which keeps the shape rectangular. An open rectangle over u 1 to 2 and an
                    // equal run at u = 3 become u 1 to 3.
                    if (o < open.size() && open[o].v0 == run.v0 && open[o].v1 == run.v1 &&
                        open[o].id == run.id && open[o].u1 + 1 == u) {
                        run.u0 = open[o].u0;
                        ++o;
                    }
                    next.push_back(run);
                }
                // What no run continued is finished; after a skipped row that is every open
                // rectangle.
                for (; o < open.size(); ++o)
                    emitRectangle(face, plane, open[o], colors, cellSize, out, serials);
                open.swap(next);
            }
            // The last row has no successor to flush its rectangles.
            for (const Rectangle& rectangle : open)
                emitRectangle(face, plane, rectangle, colors, cellSize, out, serials);
        }
    }
}

void CoplanarFaceMerger::emitRectangle(int face, unsigned plane, const Rectangle& rectangle,
                                       const MaterialColorTable& colors, const float cellSize[3],
                                       std::vector<QuadFace>& out,
                                       QuadFace::SerialBlock& serials) const
{
    // Which cell axis u, v and the plane index run along for this face.
    int uAxis, vAxis, wAxis;
    if (face < 2) {
        uAxis = 0;
        vAxis = 1;
        wAxis = 2;
    } else if (face < 4) {
        uAxis = 0;
        vAxis = 2;
        wAxis = 1;
    } else {
        uAxis = 1;
        vAxis = 2;
        wAxis = 0;
    }
    float vertices[4][3];
    for (int k = 0; k < 4; ++k) {
        // The corners of a single cell's face, stretched over the rectangle,
        // keep the face's winding.
        const float* corner = QuadFace::corners[face][k];
        // Indices are inclusive, so the far side lies one past the last cell: u 2 to 4 with cell
        // size 0.5 spans 1.0 to 2.5.
        unsigned position[3];
        position[uAxis] = corner[uAxis] != 0 ? rectangle.u1 + 1 : rectangle.u0;
        position[vAxis] = corner[vAxis] != 0 ? rectangle.v1 + 1 : rectangle.v0;
        position[wAxis] = plane + (corner[wAxis] != 0 ? 1u : 0u);
        for (int axis = 0; axis < 3; ++axis)
            vertices[k][axis] = float(position[axis]) * cellSize[axis];
    }
    const float* color = colors.colorOf(rectangle.id);
    out.emplace_back(vertices[0], vertices[1], vertices[2], vertices[3], face, color, color,
                     int(rectangle.id), serials);
}

} // namespace Automaton
} // namespace Model
