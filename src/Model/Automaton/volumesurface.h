#pragma once

#include "Model/Geometry/bsptree.h"
#include "Model/Geometry/facearrays.h"
#include "Model/Geometry/quadface.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <vector>

namespace Model {
namespace Automaton {

// VolumeSurface: what a surface builder leaves for the painter to draw:
// opaque faces (also as vertex arrays, one part per slab; part i holds the
// faces from opaqueArrayStarts[i]) and translucent faces (also in a BSP tree
// for back-to-front blending).
struct VolumeSurface
{
    std::vector<Geometry::QuadFace> opaqueFaces;
    std::vector<Geometry::QuadFace> translucentFaces;
    std::vector<Geometry::FaceArrays> opaqueArrays;
    std::vector<std::size_t> opaqueArrayStarts;
    boost::shared_ptr<Geometry::BSPTree> translucentTree;

    // Releases everything, memory included.
    void clear()
    {
        std::vector<Geometry::QuadFace>().swap(opaqueFaces);
        std::vector<Geometry::QuadFace>().swap(translucentFaces);
        std::vector<Geometry::FaceArrays>().swap(opaqueArrays);
        opaqueArrayStarts.clear();
        translucentTree.reset();
    }
};

} // namespace Automaton
} // namespace Model
