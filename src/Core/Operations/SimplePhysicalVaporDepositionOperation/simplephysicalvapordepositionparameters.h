#pragma once

namespace Core {
namespace Operations {

// SimplePhysicalVaporDepositionParameters: the values of a physical vapour
// deposition: the film's material and thickness, the horizontal-to-vertical
// ratio and the faces the vapour reaches (depositOnTop, depositOnBottom or
// depositOnTopAndBottom, the values the dialog and process lists use).
struct SimplePhysicalVaporDepositionParameters
{
    static constexpr int depositOnTop = 1;
    static constexpr int depositOnBottom = 2;
    static constexpr int depositOnTopAndBottom = 3;

    unsigned material = 0;
    float thickness = 0;
    float horizontalRatio = 0;
    int depositOn = depositOnTop;
};

} // namespace Operations
} // namespace Core
