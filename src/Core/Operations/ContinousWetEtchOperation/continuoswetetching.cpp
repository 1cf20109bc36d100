/*
 * Wears atoms away by mass: prepareAtom fills an atom up, judge takes off the loss for one time
 * step and reports whether the atom went, changed or stayed, and afterPass sets the step that
 * judge reads.
 */
#include "Core/Operations/ContinousWetEtchOperation/continuoswetetching.h"

#include "Model/Automaton/siatom.h"

#include <algorithm>

namespace Core {
namespace Operations {

namespace {

constexpr double initialTimeStep = 0.1;
constexpr double smallestMass = 1e-6;

} // namespace

ContinuosWetEtching::ContinuosWetEtching(Model::Automaton::TotalVolume* volume,
                                         const WetEtchParameters& parameters)
    : LatticeWetEtchBase(volume, parameters), timeStep(initialTimeStep),
      slabTimes(getSlabCount(), initialTimeStep)
{
    // Every atom of a silicon cell starts the run with mass 1.
    preparesEveryAtom = true;
}

double ContinuosWetEtching::getEtchRate(unsigned, unsigned, int, int)
{
    return 0.0;
}

void ContinuosWetEtching::prepareAtom(Model::Automaton::SiAtom& atom)
{
    atom.setMass(1.0f);
}

LatticeWetEtchBase::Verdict ContinuosWetEtching::judge(Model::Automaton::SiAtom& atom, unsigned)
{
    unsigned surface = 0;
    unsigned bulk = 0;
    atom.countNeighbourTypes(surface, bulk);
    // Four neighbours leave no open bond slot, so the second neighbours need not be counted.
    if (surface + bulk >= 4)
        return Verdict::stays;
    int surfaceSecond = 0;
    int bulkSecond = 0;
    atom.countSecondNeighbourTypes(surfaceSecond, bulkSecond);
    const double rate = getEtchRate(surface, bulk, surfaceSecond, bulkSecond);
    // With a step of 0.1, a rate of 2 would take a mass of 1 to 0.8.
    const double mass = static_cast<double>(atom.getMass()) - timeStep * rate;
    if (mass < smallestMass) {
        atom.setMass(0.0f);
        return Verdict::removed;
    }
    const float kept = static_cast<float>(mass);
    // Compared after rounding to float, so a loss too small to alter the stored mass counts as no
    // change.
    if (kept == atom.getMass())
        return Verdict::stays;
    atom.setMass(kept);
    return Verdict::staysChanged;
}

void ContinuosWetEtching::afterPass()
{
    timeStep = *std::min_element(slabTimes.begin(), slabTimes.end());
}

} // namespace Operations
} // namespace Core
