#pragma once

namespace Core {
namespace Operations {

// WetEtchParameters: what a lattice wet etch needs besides its volume. The
// depth counts (100) atomic layers four to a unit, so it sets the number of
// passes (see LatticeWetEtchBase::getPassCount).
struct WetEtchParameters
{
    double depth = 10.0;
};

} // namespace Operations
} // namespace Core
