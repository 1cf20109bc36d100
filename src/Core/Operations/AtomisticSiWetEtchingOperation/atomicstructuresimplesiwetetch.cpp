/*
 * Judges a lattice atom by its neighbour counts alone and leaves the rest of the etch to
 * LatticeWetEtchBase.
 */
#include "Core/Operations/AtomisticSiWetEtchingOperation/atomicstructuresimplesiwetetch.h"

#include "Model/Automaton/siatom.h"

namespace Core {
namespace Operations {

AtomicStructureSimpleSiWetEtch::AtomicStructureSimpleSiWetEtch(
    Model::Automaton::TotalVolume* volume, const WetEtchParameters& parameters)
    : LatticeWetEtchBase(volume, parameters)
{
}

LatticeWetEtchBase::Verdict AtomicStructureSimpleSiWetEtch::judge(Model::Automaton::SiAtom& atom,
                                                                  unsigned)
{
    const int bonded = atom.getBondCount();
    if (bonded >= 4)
        return Verdict::stays;
    if (bonded < 3)
        return Verdict::removed;
    // Only atoms with exactly three bonds get here: with 8 second neighbours the atom goes, with 9
    // it stays.
    return atom.getSecondNeighbourCount() < 9 ? Verdict::removed : Verdict::stays;
}

} // namespace Operations
} // namespace Core
