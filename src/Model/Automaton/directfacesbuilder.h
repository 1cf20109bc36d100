#pragma once

#include "Model/Automaton/surfacebuilder.h"

#include <vector>

namespace Model {
namespace Automaton {

// DirectFacesBuilder: the surface of render mode 0, the cubic faces of the
// visible cells that no neighbour hides. Opaque cells hide the faces of
// their neighbours; translucent cells only those of their own material.
// The faces are found by a CellFacePass with the rules of this mode.
class DirectFacesBuilder : public SurfaceBuilder
{
public:
    void build(const SurfaceRequest& request, VolumeSurface& surface) const override;

    // All six faces of every empty visible cell, in light grey.
    static void buildEmptyCellFaces(const SurfaceRequest& request,
                                    std::vector<Geometry::QuadFace>& faces);
};

} // namespace Automaton
} // namespace Model
