#pragma once

namespace Core {
namespace Operations {

// The inputs of an ion implantation, lengths in volume length units: the
// dopant the implanted cells take, the implantation depth below the top of
// each column, the vertical spread of the implanted band around it and the
// annealing distance the dopant then spreads by.
struct IonImplantationParameters
{
    unsigned dopant = 0;
    float implantationDepth = 0;
    float verticalSpread = 0;
    float annealingDistance = 0;
};

} // namespace Operations
} // namespace Core
