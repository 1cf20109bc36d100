#pragma once

namespace Core {
namespace Operations {

// The inputs of a thermal oxidation: either the oxide thickness in
// micrometres, or (with timeGiven) the oxidation time in hours, the
// temperature in kelvin and the pressure in atmospheres, from which the
// thickness follows; and the volume length units per micrometre.
struct OxidationParameters
{
    bool timeGiven = false;
    double oxideThickness = 0;
    double oxidationTime = 0;
    double temperature = 0;
    double pressure = 0;
    double micronConversion = 1;
};

} // namespace Operations
} // namespace Core
