#include "Model/Automaton/fieldfacesbuilder.h"

#include "Model/Automaton/cellfacepass.h"
#include "Model/Automaton/coplanarfacemerger.h"
#include "Model/Automaton/materialcolortable.h"
#include "Model/Automaton/particlefield.h"
#include "Model/Automaton/voxel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace Model {
namespace Automaton {

using Geometry::QuadFace;

namespace {

using Range = CellFacePass<CellFaceRule::FieldColoured>::Range;

// The range of the field values of the unfixed cells of the x planes
// [xBegin, xEnd), widened into `range`.
void widenRange(const SurfaceRequest& request, const ParticleField& field, unsigned xBegin,
                unsigned xEnd, Range& range)
{
    const std::size_t begin = std::size_t(xBegin) * request.sizeY * request.sizeZ;
    const std::size_t end = std::size_t(xEnd) * request.sizeY * request.sizeZ;
    for (std::size_t i = begin; i < end; ++i) {
        if (request.cells[i].isFixed())
            continue;
        const std::int32_t value = field.value(i);
        range.low = std::min(range.low, value);
        range.high = std::max(range.high, value);
    }
}

} // namespace

void FieldFacesBuilder::build(const SurfaceRequest& request, VolumeSurface& surface) const
{
    static const ParticleField none;
    const ParticleField& field = request.field ? *request.field : none;
    const bool withField = field.isDefined();

    const unsigned begin = request.visibleMin[0];
    const unsigned end = request.visibleMax[0];
    std::vector<Slab> slabs = splitIntoSlabs(begin, end, request.threads);
    const bool single = slabs.empty();
    if (single)
        slabs.push_back(Slab{begin, end});
    // Without a field every face takes its material's colour, and adjacent
    // coplanar faces of one material are drawn as merged quads, as in the
    // cell-face mode; field colours vary from cell to cell and are drawn
    // face by face. Every list and array of an earlier build is refilled in
    // place.
    startParts(surface, slabs.size(), !withField);
    surface.windows.resize(slabs.size());
    std::vector<std::vector<QuadFace>>& opaqueParts = surface.opaqueParts;
    std::vector<std::vector<QuadFace>>& translucentParts = surface.translucentParts;
    const auto run = [&](const auto& work) {
        if (single)
            work(0);
        else
            runSlabs(slabs, work);
    };

    if (!withField) {
        const CellFacePass<CellFaceRule::Field> pass(request);
        run([&](std::size_t i) {
            CoplanarFaceMerger& merger = surface.mergers[i];
            merger.reset(slabs[i].begin, slabs[i].end, request.sizeY, request.sizeZ);
            pass.buildFaces(slabs[i].begin, slabs[i].end, opaqueParts[i], translucentParts[i],
                            &merger, surface.windows[i], nullptr, nullptr);
            merger.appendQuads(*request.colors, request.cellSize, surface.mergedParts[i]);
            surface.mergedOpaqueArrays[i].assign(surface.mergedParts[i]);
        });
        // A mode without values has the range 0 to 1.
        surface.fieldMinimum = 0.0f;
        surface.fieldMaximum = 1.0f;
        joinParts(surface, true);
        return;
    }

    // The faces are found in one pass with the range of the cells it reads;
    // the faces of field-coloured cells get their colour once the range is
    // known.
    const CellFacePass<CellFaceRule::FieldColoured> pass(request);
    surface.fieldRuns.resize(slabs.size());
    std::vector<Range> ranges(slabs.size());
    run([&](std::size_t i) {
        surface.fieldRuns[i].clear();
        pass.buildFaces(slabs[i].begin, slabs[i].end, opaqueParts[i], translucentParts[i], nullptr,
                        surface.windows[i], &surface.fieldRuns[i], &ranges[i]);
    });
    // The range runs over every unfixed cell of the volume; when the visible
    // range leaves cells out, all of them are read again for it.
    bool wholeVolume = request.sizeX > 0;
    const unsigned sizes[3] = {request.sizeX, request.sizeY, request.sizeZ};
    for (int axis = 0; axis < 3; ++axis)
        wholeVolume =
            wholeVolume && request.visibleMin[axis] == 0 && request.visibleMax[axis] == sizes[axis];
    if (!wholeVolume) {
        std::vector<Slab> all = splitIntoSlabs(0, request.sizeX, request.threads);
        if (all.empty() && request.sizeX > 0)
            all.push_back(Slab{0, request.sizeX});
        std::vector<Range> allRanges(all.size());
        runSlabs(all, [&](std::size_t i) {
            widenRange(request, field, all[i].begin, all[i].end, allRanges[i]);
        });
        ranges.insert(ranges.end(), allRanges.begin(), allRanges.end());
    }
    Range range;
    for (const Range& part : ranges) {
        range.low = std::min(range.low, part.low);
        range.high = std::max(range.high, part.high);
    }
    ColorScale scale = field.scale;
    scale.setMax(float(range.high));
    scale.setMin(float(range.low));
    surface.fieldMinimum = float(range.low);
    surface.fieldMaximum = float(range.high);
    run([&](std::size_t i) {
        std::vector<QuadFace>& faces = opaqueParts[i];
        for (const FieldFaceRun& cell : surface.fieldRuns[i]) {
            const float* color = scale.colorAt(float(cell.value));
            for (std::size_t f = cell.first; f < cell.first + cell.count; ++f) {
                faces[f].setFillColor(color);
                faces[f].setOutlineColor(color);
            }
        }
    });
    // Laid out when something first draws them.
    joinParts(surface, false);
}

} // namespace Automaton
} // namespace Model
