#pragma once

namespace Core {
namespace Operations {

// IsotropicFilmDepositionParameters: the values of an isotropic deposition.
struct IsotropicFilmDepositionParameters
{
    unsigned material = 0;
    float thickness = 0;
};

} // namespace Operations
} // namespace Core
