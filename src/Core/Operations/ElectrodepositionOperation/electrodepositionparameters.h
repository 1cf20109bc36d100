#pragma once

namespace Core {
namespace Operations {

// ElectrodepositionParameters: the values of electroplating.
struct ElectrodepositionParameters
{
    unsigned depositedMaterial = 0;
    unsigned conductingMaterial = 0;
    float thickness = 0;
};

} // namespace Operations
} // namespace Core
