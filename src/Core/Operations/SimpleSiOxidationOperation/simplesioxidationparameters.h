#pragma once

#include <vector>

namespace Core {
namespace Operations {

// SimpleSiOxidationParameters: the values of a thermal oxidation: either the
// oxide thickness in micrometres, or (with timeGiven) the oxidation time in
// hours, the temperature in kelvin and the pressure in atmospheres, from
// which the thickness follows; and the volume length units per micrometre.
// The dialog gives those; the operation adds the oxidizable materials from
// the process catalogue.
struct SimpleSiOxidationParameters
{
    bool timeGiven = false;
    double oxideThickness = 0;
    double oxidationTime = 0;
    double temperature = 0;
    double pressure = 0;
    double micronConversion = 1;
    std::vector<unsigned> oxidizableMaterials;
};

} // namespace Operations
} // namespace Core
