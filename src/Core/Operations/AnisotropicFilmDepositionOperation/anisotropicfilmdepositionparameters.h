#pragma once

namespace Core {
namespace Operations {

// AnisotropicFilmDepositionParameters: the values of an anisotropic
// deposition: the film's material, its thickness in volume length units and
// the horizontal-to-vertical ratio.
struct AnisotropicFilmDepositionParameters
{
    unsigned material = 0;
    float thickness = 0;
    float horizontalRatio = 0;
};

} // namespace Operations
} // namespace Core
