#pragma once

#include "Model/Automaton/surfacebuilder.h"

namespace Model {
namespace Automaton {

// FieldFacesBuilder: the surface of render mode 3, the cubic faces of the
// visible cells coloured by the particle-count field of the request. The
// field's range over all unfixed cells of the volume becomes the range of
// the colour scale; cells with particles take the scale's (opaque) colour,
// the others their material colour. Translucent cells show faces only
// toward cells of invisible colour and the edge of the range. The faces are
// found by a CellFacePass, with or without field values.
class FieldFacesBuilder : public SurfaceBuilder
{
public:
    void build(const SurfaceRequest& request, VolumeSurface& surface) const override;
};

} // namespace Automaton
} // namespace Model
