#pragma once

#include "Core/Operations/latticewetetchbase.h"

namespace Core {
namespace Operations {

// AtomicStructureSimpleSiWetEtch: the atomistic wet etch of the silicon
// lattice. A front atom goes when it has fewer than three bonded neighbours,
// or three and fewer than nine second neighbours; so the (100) surface,
// whose atoms hold two bonds, loses one atomic layer per pass while the
// three-bonded atoms of (111) planes stay, and the etch follows the crystal.
// A cell empties when its last atom is gone.
class AtomicStructureSimpleSiWetEtch : public LatticeWetEtchBase
{
public:
    AtomicStructureSimpleSiWetEtch(Model::Automaton::TotalVolume* volume,
                                   const WetEtchParameters& parameters);

protected:
    Verdict judge(Model::Automaton::SiAtom& atom, unsigned slab) override;
};

} // namespace Operations
} // namespace Core
