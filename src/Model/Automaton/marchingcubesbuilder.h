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
// over the vertices that round to one grid point. Besides the list of
// triangles, each slab leaves an indexed mesh of the same triangles with the
// vertex of each cut edge once, which the painter draws; the sums of the
// normals are kept per grid point while the cubes are walked, so no vertex is
// looked up by its position.
class MarchingCubesBuilder : public SurfaceBuilder
{
public:
    void build(const SurfaceRequest& request, VolumeSurface& surface) const override;

    // Appends the triangles of one cube: corner k at corners[k] with the
    // value (material id, 0 empty) values[k].
    static void polygonizeCube(const float corners[8][3], const std::uint32_t values[8],
                               std::vector<Triangle>& triangles);

private:
    class Pass;
};

} // namespace Automaton
} // namespace Model
