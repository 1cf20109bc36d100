#pragma once

#include <vector>

namespace Core {
namespace Operations {

// IonImplantationParameters: the values of an ion implantation, lengths in
// volume length units: the dopant the implanted cells take, the
// implantation depth below the top of each column, the vertical spread of
// the implanted band around it and the annealing distance the dopant then
// spreads by. The dialog gives those; the operation adds the dopable
// materials from the process catalogue.
struct IonImplantationParameters
{
    unsigned dopant = 0;
    float implantationDepth = 0;
    float verticalSpread = 0;
    float annealingDistance = 0;
    std::vector<unsigned> dopableMaterials;
};

} // namespace Operations
} // namespace Core
