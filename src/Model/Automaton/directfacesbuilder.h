#pragma once

#include "Model/Automaton/coplanarfacemerger.h"
#include "Model/Automaton/materialcolortable.h"
#include "Model/Automaton/surfacebuilder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Model {
namespace Automaton {

// DirectFacesBuilder: the surface of render mode 0, the cubic faces of the
// visible cells that no neighbour hides. Opaque cells hide the faces of
// their neighbours; translucent cells only those of their own material.
// Each slab reads its planes once, in order, through a window of three
// planes of cell codes and ids.
class DirectFacesBuilder : public SurfaceBuilder
{
public:
    void build(const SurfaceRequest& request, VolumeSurface& surface) const override;

    // All six faces of every empty visible cell, in light grey.
    static void buildEmptyCellFaces(const SurfaceRequest& request,
                                    std::vector<Geometry::QuadFace>& faces);

private:
    class Pass;
};

} // namespace Automaton
} // namespace Model
