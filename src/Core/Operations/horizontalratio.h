#pragma once

namespace Core {
namespace Operations {

// The horizontal-to-vertical ratio rule of the anisotropic steps: lateral
// distances are measured with the cell sizes along x and y divided by the
// ratio, so a step reaches `ratio` times as far sideways as up or down. A
// ratio of 0 or less (or not a number) makes one sideways step cost twice the
// step's distance, more than it may cover, so the step acts only along z.
inline void applyHorizontalRatio(float ratio, float distance, float& cellSizeX, float& cellSizeY)
{
    if (ratio > 0) {
        cellSizeX /= ratio;
        cellSizeY /= ratio;
    } else {
        cellSizeX = 2 * distance;
        cellSizeY = 2 * distance;
    }
}

} // namespace Operations
} // namespace Core
