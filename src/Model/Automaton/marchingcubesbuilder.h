#pragma once

#include "Model/Automaton/surfacebuilder.h"
#include "Model/Automaton/triangle.h"

#include <cstdint>
#include <vector>

namespace Model {
namespace Automaton {

// MarchingCubesBuilder: the surface of render mode 1, a smooth surface of
// lit triangles around every non-empty, uncut cell of the visible range.
// Grid point (i, j, k) takes the material of cell (i, j, k) when it lies in
// the range, open at the minimum and closed at the maximum (so the surface
// closes at the low faces of the volume and of a cut), and is empty
// otherwise. Edge vertices are edge midpoints; the normals are then smoothed
// over the vertices that round to one grid point.
class MarchingCubesBuilder : public SurfaceBuilder
{
public:
    void build(const SurfaceRequest& request, VolumeSurface& surface) const override;

    // Appends the triangles of one cube: corner k at corners[k] with the
    // value (material id, 0 empty) values[k].
    static void polygonizeCube(const float corners[8][3], const std::uint32_t values[8],
                               std::vector<Triangle>& triangles);
    // Replaces every vertex normal by the unit mean of the normals of all
    // vertices that round to the same grid point. The parts are the
    // triangles of consecutive x slabs, part i starting at grid plane
    // firstPlanes[i]; a grid point of that plane may collect vertices of the
    // part before too.
    static void smoothNormals(std::vector<std::vector<Triangle>>& parts,
                              const std::vector<unsigned>& firstPlanes, const float cellSize[3],
                              unsigned sizeY, unsigned sizeZ);

private:
    class Pass;
};

} // namespace Automaton
} // namespace Model
