#include "Model/Automaton/fieldfacesbuilder.h"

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

class FieldFacesBuilder::Pass
{
public:
    Pass(const SurfaceRequest& request, const ParticleField& field, const ColorScale& scale)
        : request(request), field(field), scale(scale), colors(*request.colors),
          defined(field.isDefined())
    {
    }

    void rangeOf(unsigned xBegin, unsigned xEnd, std::int32_t& low, std::int32_t& high) const;
    // Hands the opaque faces to the merger as well, when there is one.
    void buildFaces(unsigned xBegin, unsigned xEnd, std::vector<QuadFace>& opaque,
                    std::vector<QuadFace>& translucent, CoplanarFaceMerger* merger) const;

private:
    const float* fieldColor(std::size_t cell, std::uint32_t materialId) const
    {
        const std::int32_t value = field.value(cell);
        const bool coloured = field.mode == 2 ? value != 0 : value > 0;
        return coloured ? scale.colorAt(float(value)) : colors.colorOf(materialId);
    }
    // Whether the neighbour at index n (inside the range) hides a face.
    bool hidesOpaque(std::size_t n) const
    {
        const Voxel& cell = request.cells[n];
        const std::uint32_t id = cell.getMaterialId();
        return id != 0 && colors.kindOf(id) == MaterialColorTable::Opaque && !cell.isCut();
    }
    bool hidesTranslucent(std::size_t n, std::uint32_t own) const
    {
        const Voxel& cell = request.cells[n];
        const std::uint32_t id = cell.getMaterialId();
        return id == own || colors.colorOf(id)[3] > MaterialColorTable::translucentAlpha ||
               cell.isCut();
    }

    const SurfaceRequest& request;
    const ParticleField& field;
    const ColorScale& scale;
    const MaterialColorTable& colors;
    bool defined;
};

void FieldFacesBuilder::Pass::rangeOf(unsigned xBegin, unsigned xEnd, std::int32_t& low,
                                      std::int32_t& high) const
{
    const std::size_t begin = std::size_t(xBegin) * request.sizeY * request.sizeZ;
    const std::size_t end = std::size_t(xEnd) * request.sizeY * request.sizeZ;
    for (std::size_t i = begin; i < end; ++i) {
        if (request.cells[i].isFixed())
            continue;
        const std::int32_t value = field.value(i);
        low = std::min(low, value);
        high = std::max(high, value);
    }
}

void FieldFacesBuilder::Pass::buildFaces(unsigned xBegin, unsigned xEnd,
                                         std::vector<QuadFace>& opaque,
                                         std::vector<QuadFace>& translucent,
                                         CoplanarFaceMerger* merger) const
{
    const unsigned* low = request.visibleMin;
    const unsigned* high = request.visibleMax;
    const std::size_t sizeY = request.sizeY;
    const std::size_t sizeZ = request.sizeZ;
    const std::size_t strideX = sizeY * sizeZ;
    const float* cellSize = request.cellSize;

    // What each cell of the planes x - 1, x and x + 1 is, a byte a cell in a
    // ring of three planes: most cells are empty or inside opaque material
    // and are passed over on their bytes alone, without reading their
    // records or their neighbours' again.
    enum : std::uint8_t
    {
        EmptyOrCut = 0,   // no faces of its own
        HidesOpaque = 1,  // opaque and uncut: hides an opaque neighbour's face
        OtherMaterial = 2 // seen through or not at all: the full rule decides
    };
    std::vector<std::uint8_t> ring(3 * strideX);
    const auto codesOf = [&](unsigned plane) -> std::uint8_t* {
        if (plane < low[0] || plane >= high[0])
            return nullptr;
        return ring.data() + (plane % 3) * strideX;
    };
    const auto fill = [&](unsigned plane) {
        std::uint8_t* codes = codesOf(plane);
        if (!codes)
            return;
        const Voxel* cells = request.cells + plane * strideX;
        for (std::size_t i = 0; i < strideX; ++i) {
            const std::uint32_t id = cells[i].getMaterialId();
            codes[i] = id == 0 || cells[i].isCut()                       ? EmptyOrCut
                       : colors.kindOf(id) == MaterialColorTable::Opaque ? HidesOpaque
                                                                         : OtherMaterial;
        }
    };
    if (xBegin > 0)
        fill(xBegin - 1);
    fill(xBegin);
    for (unsigned x = xBegin; x < xEnd; ++x) {
        fill(x + 1);
        const std::uint8_t* here = codesOf(x);
        const std::uint8_t* below = x > 0 ? codesOf(x - 1) : nullptr;
        const std::uint8_t* above = codesOf(x + 1);
        for (unsigned y = low[1]; y < high[1]; ++y) {
            for (unsigned z = low[2]; z < high[2]; ++z) {
                const std::size_t at = y * sizeZ + z;
                const std::uint8_t code = here[at];
                if (code == EmptyOrCut)
                    continue;
                // An opaque cell whose six neighbours, all inside the range,
                // hide its faces shows none.
                if (code == HidesOpaque && below && above && below[at] == HidesOpaque &&
                    above[at] == HidesOpaque && y > low[1] && y + 1 < high[1] && z > low[2] &&
                    z + 1 < high[2] && here[at - 1] == HidesOpaque && here[at + 1] == HidesOpaque &&
                    here[at - sizeZ] == HidesOpaque && here[at + sizeZ] == HidesOpaque)
                    continue;
                const std::size_t i = x * strideX + at;
                const Voxel& cell = request.cells[i];
                const std::uint32_t id = cell.getMaterialId();
                if (id == 0 || cell.isCut())
                    continue;
                const float* color = defined ? fieldColor(i, id) : colors.colorOf(id);
                const float alpha = color[3];
                if (alpha < MaterialColorTable::translucentAlpha)
                    continue;
                const bool isOpaque = alpha > MaterialColorTable::opaqueAlpha;
                // Neighbours in face-index order; false where it lies outside
                // the range.
                const bool inside[6] = {z > low[2],      z + 1 < high[2], y > low[1],
                                        y + 1 < high[1], x > low[0],      x + 1 < high[0]};
                const std::size_t neighbour[6] = {i - 1,     i + 1,       i - sizeZ,
                                                  i + sizeZ, i - strideX, i + strideX};
                bool visible[6];
                bool any = false;
                for (int f = 0; f < 6; ++f) {
                    visible[f] = !inside[f] || !(isOpaque ? hidesOpaque(neighbour[f])
                                                          : hidesTranslucent(neighbour[f], id));
                    any = any || visible[f];
                }
                if (!any)
                    continue;
                std::vector<QuadFace>& target = isOpaque ? opaque : translucent;
                for (int f = 0; f < 6; ++f) {
                    if (!visible[f])
                        continue;
                    float vertices[4][3];
                    for (int k = 0; k < 4; ++k) {
                        const float* corner = QuadFace::corners[f][k];
                        vertices[k][0] = (float(x) + corner[0]) * cellSize[0];
                        vertices[k][1] = (float(y) + corner[1]) * cellSize[1];
                        vertices[k][2] = (float(z) + corner[2]) * cellSize[2];
                    }
                    target.emplace_back(vertices[0], vertices[1], vertices[2], vertices[3], f,
                                        color, color, int(id));
                    if (merger && isOpaque)
                        merger->add(x, y, z, f, id);
                }
            }
        }
    }
}

void FieldFacesBuilder::build(const SurfaceRequest& request, VolumeSurface& surface) const
{
    static const ParticleField none;
    const ParticleField& field = request.field ? *request.field : none;
    ColorScale scale = field.scale;

    // The range runs over every unfixed cell of the volume, not only the
    // visible ones; a mode without values has the range 0 to 1.
    float minimum = 0.0f;
    float maximum = 1.0f;
    if (field.isDefined()) {
        std::vector<Slab> slabs = splitIntoSlabs(0, request.sizeX, request.threads);
        if (slabs.empty() && request.sizeX > 0)
            slabs.push_back(Slab{0, request.sizeX});
        std::vector<std::int32_t> lows(slabs.size(), std::numeric_limits<std::int32_t>::max());
        std::vector<std::int32_t> highs(slabs.size(), std::numeric_limits<std::int32_t>::min());
        const Pass rangePass(request, field, scale);
        runSlabs(slabs, [&](std::size_t i) {
            rangePass.rangeOf(slabs[i].begin, slabs[i].end, lows[i], highs[i]);
        });
        std::int32_t low = std::numeric_limits<std::int32_t>::max();
        std::int32_t high = std::numeric_limits<std::int32_t>::min();
        for (std::size_t i = 0; i < slabs.size(); ++i) {
            low = std::min(low, lows[i]);
            high = std::max(high, highs[i]);
        }
        minimum = float(low);
        maximum = float(high);
    }
    scale.setMax(maximum);
    scale.setMin(minimum);
    surface.fieldMinimum = minimum;
    surface.fieldMaximum = maximum;

    const Pass pass(request, field, scale);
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
    const bool merged = !field.isDefined();
    startParts(surface, slabs.size(), merged);
    std::vector<std::vector<QuadFace>>& opaqueParts = surface.opaqueParts;
    std::vector<std::vector<QuadFace>>& translucentParts = surface.translucentParts;
    std::vector<std::vector<QuadFace>>& mergedParts = surface.mergedParts;
    const auto work = [&](std::size_t i) {
        CoplanarFaceMerger* merger = merged ? &surface.mergers[i] : nullptr;
        if (merger)
            merger->reset(slabs[i].begin, slabs[i].end, request.sizeY, request.sizeZ);
        pass.buildFaces(slabs[i].begin, slabs[i].end, opaqueParts[i], translucentParts[i], merger);
        if (merger) {
            merger->appendQuads(*request.colors, request.cellSize, mergedParts[i]);
            surface.mergedOpaqueArrays[i].assign(mergedParts[i]);
        }
    };
    if (single)
        work(0);
    else
        runSlabs(slabs, work);
    // Laid out when something first draws them.
    joinParts(surface, merged);
}

} // namespace Automaton
} // namespace Model
