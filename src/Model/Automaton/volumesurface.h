#pragma once

#include "Model/Automaton/coplanarfacemerger.h"
#include "Model/Automaton/triangle.h"
#include "Model/Automaton/trianglemesh.h"
#include "Model/Geometry/bsptree.h"
#include "Model/Geometry/facearrays.h"
#include "Model/Geometry/quadface.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Model {
namespace Automaton {

// The window of cell codes, ids and field values one slab of a cell-face
// build reads its cells through, and the candidates of a row.
struct CellFaceWindow
{
    // The plane layout the window was last cleared for: its border cells
    // are never written, so a build of the same layout reuses them.
    std::size_t pitch = 0;
    std::size_t planeSize = 0;
    std::vector<std::uint8_t> codes;
    std::vector<std::uint32_t> ids;
    std::vector<std::int32_t> values;
    std::vector<std::uint16_t> candidates;
};

// Faces of one cell that take the colour of its field value, once the
// field's range is known: `count` faces of a slab's opaque list from
// `first` on.
struct FieldFaceRun
{
    std::size_t first;
    std::int32_t value;
    unsigned count;
};

// VolumeSurface: what a surface builder leaves for the painter to draw:
// opaque faces (also as vertex arrays, one part per slab; part i holds the
// faces from opaqueArrayStarts[i]; a builder may leave them to be laid out
// when first drawn), the opaque faces merged into larger
// coplanar quads of one material (in the same way, from mergedArrayStarts),
// and translucent faces (also in a BSP tree for back-to-front blending), or
// the triangles of the marching cubes (also as indexed meshes), and the range of the particle-count
// field the faces were coloured with.
struct VolumeSurface
{
    std::vector<Geometry::QuadFace> opaqueFaces;
    std::vector<Geometry::QuadFace> translucentFaces;
    std::vector<Geometry::FaceArrays> opaqueArrays;
    std::vector<std::size_t> opaqueArrayStarts;
    // Set while opaqueArrays are still to be laid out from opaqueFaces.
    bool opaqueArraysPending = false;
    std::vector<Geometry::QuadFace> mergedOpaqueFaces;
    std::vector<Geometry::FaceArrays> mergedOpaqueArrays;
    std::vector<std::size_t> mergedArrayStarts;
    boost::shared_ptr<Geometry::BSPTree> translucentTree;
    std::vector<Triangle> triangles;
    // The marching cubes per slab: the triangles as drawn, each vertex once,
    // and the builder's scratch.
    std::vector<MarchingCubesSlab> marchingCubesSlabs;
    float fieldMinimum = 0.0f;
    float fieldMaximum = 1.0f;

    // Scratch of the builders, one entry per slab, kept with its memory from
    // one rebuild to the next: the slabs' face lists before they are joined
    // into the lists above, their face mergers, the windows the cell faces
    // are found in and the runs of field-coloured faces.
    std::vector<std::vector<Geometry::QuadFace>> opaqueParts;
    std::vector<std::vector<Geometry::QuadFace>> translucentParts;
    std::vector<std::vector<Geometry::QuadFace>> mergedParts;
    std::vector<CoplanarFaceMerger> mergers;
    std::vector<CellFaceWindow> windows;
    std::vector<std::vector<FieldFaceRun>> fieldRuns;
    // The faces of the last build's opaque list, which the next join of the
    // slabs' lists copies over instead of constructing faces anew.
    std::vector<Geometry::QuadFace> spareOpaqueFaces;

    // Lays out the opaque arrays when they are pending, one part per slab on
    // the global thread pool.
    void layOutOpaqueArrays();

    // Empties everything but keeps the memory of the large lists and arrays,
    // so that a rebuild of a surface of about the same size allocates (and
    // faults in) nothing new.
    void clear()
    {
        if (!opaqueFaces.empty())
            spareOpaqueFaces.swap(opaqueFaces);
        opaqueFaces.clear();
        translucentFaces.clear();
        for (Geometry::FaceArrays& part : opaqueArrays)
            part.reset();
        opaqueArrayStarts.clear();
        opaqueArraysPending = false;
        mergedOpaqueFaces.clear();
        for (Geometry::FaceArrays& part : mergedOpaqueArrays)
            part.reset();
        mergedArrayStarts.clear();
        translucentTree.reset();
        triangles.clear();
        for (MarchingCubesSlab& slab : marchingCubesSlabs)
            slab.mesh.clear();
        fieldMinimum = 0.0f;
        fieldMaximum = 1.0f;
    }
};

} // namespace Automaton
} // namespace Model
