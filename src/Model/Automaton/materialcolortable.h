#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Model {
namespace Materials {
class MaterialFactory;
}

namespace Automaton {

// MaterialColorTable: the colour of every material id as of the last
// rebuild (the catalogue's colours and id 0 transparent), and the kind of a
// cell drawn in it. The surface builders read it from their slab tasks
// without locking: ids of the catalogue up to a bound come from flat
// tables, any other id from the map.
class MaterialColorTable
{
public:
    // The kind of a cell's colour. The direct-faces builder also uses it as
    // the code of a cell for the neighbour tests, with cut cells counted as
    // Invisible.
    enum CellKind : std::uint8_t
    {
        Invisible = 0,
        Translucent = 1,
        Opaque = 2
    };

    // Cells whose colour alpha lies above this are opaque; from
    // translucentAlpha up to it they are translucent; below, invisible.
    static constexpr float opaqueAlpha = 0.99607843f;
    static constexpr float translucentAlpha = 0.003921569f;
    // The colour drawn for a cell whose material the catalogue does not hold.
    static const float unknownMaterialColor[4];

    void rebuild(Materials::MaterialFactory& catalogue);

    const float* colorOf(std::uint32_t materialId) const;
    CellKind kindOf(std::uint32_t materialId) const
    {
        return materialId < kinds.size() ? CellKind(kinds[materialId]) : kindOfRareId(materialId);
    }
    const std::map<int, std::array<float, 4>>& getColorMap() const { return colorMap; }
    // The flat table behind kindOf: the kind of every id below
    // getDenseIdCount(), for passes that look up many cells in a row.
    const std::uint8_t* getDenseKinds() const { return kinds.data(); }
    std::size_t getDenseIdCount() const { return kinds.size(); }

private:
    CellKind kindOfRareId(std::uint32_t materialId) const;

    std::map<int, std::array<float, 4>> colorMap;
    std::vector<std::uint8_t> kinds;
    std::vector<std::array<float, 4>> colors;
};

} // namespace Automaton
} // namespace Model
