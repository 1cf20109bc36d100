#pragma once

namespace Core {
namespace Operations {

// GlueSubstrateParameters: how the top volume is placed on the base: the
// size of the glued volume, the top's shift in x and y, and whether it is
// turned upside down (180 degrees about the y axis) first.
struct GlueSubstrateParameters
{
    unsigned finalSizeX = 0;
    unsigned finalSizeY = 0;
    unsigned finalSizeZ = 0;
    int displacementX = 0;
    int displacementY = 0;
    bool invert = false;
};

} // namespace Operations
} // namespace Core
