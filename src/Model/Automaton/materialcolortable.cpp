#include "Model/Automaton/materialcolortable.h"

#include "Model/Materials/materialfactory.h"

#include <algorithm>
#include <limits>

namespace Model {
namespace Automaton {

namespace {

// Ids up to this bound are looked up in flat tables during slab passes;
// larger ids (possible only for hand-edited catalogues) go through the map.
const std::size_t denseIdLimit = 65536;

} // namespace

const float MaterialColorTable::unknownMaterialColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};

void MaterialColorTable::rebuild(Materials::MaterialFactory& catalogue)
{
    colorMap.clear();
    const std::vector<Materials::Material> materials = catalogue.getMaterials();
    for (const Materials::Material& material : materials) {
        const float* rgba = material.getColor();
        colorMap[material.getId()] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    colorMap[0] = {0.0f, 0.0f, 0.0f, 0.0f};

    // The flat tables cover the ids of the catalogue up to denseIdLimit; ids
    // without an entry take the colour of unknown materials.
    std::size_t size = 1;
    for (const auto& entry : colorMap) {
        if (entry.first >= 0 && std::size_t(entry.first) < denseIdLimit)
            size = std::max(size, std::size_t(entry.first) + 1);
    }
    const std::array<float, 4> unknown = {unknownMaterialColor[0], unknownMaterialColor[1],
                                          unknownMaterialColor[2], unknownMaterialColor[3]};
    kinds.assign(size, Opaque);
    colors.assign(size, unknown);
    for (const auto& entry : colorMap) {
        if (entry.first < 0 || std::size_t(entry.first) >= size)
            continue;
        const float alpha = entry.second[3];
        kinds[entry.first] =
            alpha > opaqueAlpha ? Opaque : (alpha >= translucentAlpha ? Translucent : Invisible);
        colors[entry.first] = entry.second;
    }
}

const float* MaterialColorTable::colorOf(std::uint32_t materialId) const
{
    if (materialId < colors.size())
        return colors[materialId].data();
    if (materialId <= std::uint32_t(std::numeric_limits<int>::max())) {
        const auto found = colorMap.find(int(materialId));
        if (found != colorMap.end())
            return found->second.data();
    }
    return unknownMaterialColor;
}

MaterialColorTable::CellKind MaterialColorTable::kindOfRareId(std::uint32_t materialId) const
{
    const float alpha = colorOf(materialId)[3];
    return alpha > opaqueAlpha ? Opaque : (alpha >= translucentAlpha ? Translucent : Invisible);
}

} // namespace Automaton
} // namespace Model
