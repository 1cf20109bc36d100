#pragma once

namespace Core {
namespace Operations {

// IsotropicFilmEtchingParameters: the values of an isotropic etch, the
// etched material and the etch depth.
struct IsotropicFilmEtchingParameters
{
    unsigned material = 0;
    float depth = 0;
};

} // namespace Operations
} // namespace Core
