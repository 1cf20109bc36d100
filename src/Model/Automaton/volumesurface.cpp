/*
 * Turns the opaque face list into vertex arrays on first demand, one slab per part; later calls
 * return at once until the pending flag is set again.
 */
#include "Model/Automaton/volumesurface.h"

#include "Model/Automaton/surfacebuilder.h"

#include <algorithm>

namespace Model {
namespace Automaton {

void VolumeSurface::layOutOpaqueArrays()
{
    if (!opaqueArraysPending)
        return;
    opaqueArraysPending = false;
    const std::size_t parts = std::min(opaqueArrays.size(), opaqueArrayStarts.size());
    if (parts == 0)
        return;
    std::vector<SurfaceBuilder::Slab> slabs;
    for (std::size_t i = 0; i < parts; ++i)
        slabs.push_back(SurfaceBuilder::Slab{unsigned(i), unsigned(i + 1)});
    SurfaceBuilder::runSlabs(slabs, [this, parts](std::size_t i) {
        // A part ends where the next starts, the last at the list's end: starts 0 and 40 with 100
        // faces give 40 and 60.
        const std::size_t end = i + 1 < parts ? opaqueArrayStarts[i + 1] : opaqueFaces.size();
        opaqueArrays[i].assign(opaqueFaces.data() + opaqueArrayStarts[i],
                               end - opaqueArrayStarts[i]);
    });
}

} // namespace Automaton
} // namespace Model
