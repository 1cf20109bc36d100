#include "Model/Automaton/fieldfacesbuilder.h"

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
    void buildFaces(unsigned xBegin, unsigned xEnd, std::vector<QuadFace>& opaque,
                    std::vector<QuadFace>& translucent) const;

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
                                         std::vector<QuadFace>& translucent) const
{
    const unsigned* low = request.visibleMin;
    const unsigned* high = request.visibleMax;
    const std::size_t sizeY = request.sizeY;
    const std::size_t sizeZ = request.sizeZ;
    const std::size_t strideX = sizeY * sizeZ;
    const float* cellSize = request.cellSize;
    for (unsigned x = xBegin; x < xEnd; ++x) {
        for (unsigned y = low[1]; y < high[1]; ++y) {
            for (unsigned z = low[2]; z < high[2]; ++z) {
                const std::size_t i = (x * sizeY + y) * sizeZ + z;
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
    const std::vector<Slab> slabs =
        splitIntoSlabs(request.visibleMin[0], request.visibleMax[0], request.threads);
    if (slabs.empty()) {
        pass.buildFaces(request.visibleMin[0], request.visibleMax[0], surface.opaqueFaces,
                        surface.translucentFaces);
    } else {
        std::vector<std::vector<QuadFace>> opaqueParts(slabs.size());
        std::vector<std::vector<QuadFace>> translucentParts(slabs.size());
        runSlabs(slabs, [&](std::size_t i) {
            pass.buildFaces(slabs[i].begin, slabs[i].end, opaqueParts[i], translucentParts[i]);
        });
        appendParts(surface.opaqueFaces, opaqueParts);
        appendParts(surface.translucentFaces, translucentParts);
    }
    surface.opaqueArrays.resize(1);
    surface.opaqueArrays[0].assign(surface.opaqueFaces);
    surface.opaqueArrayStarts.assign(1, 0);
}

} // namespace Automaton
} // namespace Model
