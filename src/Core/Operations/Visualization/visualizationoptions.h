#pragma once

#include <array>
#include <map>

namespace Core {
namespace Operations {

// VisualizationOptions: how one cell volume's painter draws it, as the
// visualization-options dialog shows and returns it, and the display colours
// (RGBA, 0 to 1) the dialog gives the catalogue's materials, by id. The
// defaults are those of a new painter.
struct VisualizationOptions
{
    bool renderSiAtoms = false;
    bool renderSurfaceAtomsOnly = true;
    bool renderSiLinks = false;
    bool renderSiUnitCells = false;
    bool renderSiUnitCellOutlines = false;
    bool renderEmptyVoxels = false;
    // 0 direct cubic faces, 1 marching cubes, 2 octree, 3 particle-count field.
    int renderMode = 3;
    // 0 N-type count, 1 P-type count, 2 signed sum (P minus N).
    int fieldMode = 2;
    // 0 grey, 1 red to blue, 2 yellow to blue.
    int colorScaleMode = 0;
    std::map<unsigned, std::array<float, 4>> filmColors;
};

} // namespace Operations
} // namespace Core
