#pragma once

namespace Core {
namespace Operations {

// AnisotropicFilmEtchingParameters: the values of an anisotropic etch: the
// etched material, the etch depth in volume length units and the
// horizontal-to-vertical ratio.
struct AnisotropicFilmEtchingParameters
{
    unsigned material = 0;
    float depth = 0;
    float horizontalRatio = 0;
};

} // namespace Operations
} // namespace Core
