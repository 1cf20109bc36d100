#pragma once

#include "Core/Operations/latticewetetchbase.h"

#include <vector>

namespace Core {
namespace Operations {

// ContinuosWetEtching: the continuous wet etch of the silicon lattice. Every
// atom starts a run with mass 1; in each pass a front atom with an open bond
// slot loses time step x etch rate of it and goes once less than 1e-6 is
// left. The rate law is a function of the atom's surface and bulk
// neighbours and second neighbours; as long as it is not settled the rate is
// 0, so the etch brings back atoms and resets masses but removes nothing.
class ContinuosWetEtching : public LatticeWetEtchBase
{
public:
    ContinuosWetEtching(Model::Automaton::TotalVolume* volume, const WetEtchParameters& parameters);

    double getTimeStep() const { return timeStep; }

    // The etch rate, in mass per unit time, of an atom with the given counts
    // of bonded and second neighbours.
    static double getEtchRate(unsigned surfaceNeighbours, unsigned bulkNeighbours,
                              int surfaceSecondNeighbours, int bulkSecondNeighbours);

protected:
    Verdict judge(Model::Automaton::SiAtom& atom, unsigned slab) override;
    void prepareAtom(Model::Automaton::SiAtom& atom) override;
    void afterPass() override;

private:
    double timeStep;
    std::vector<double> slabTimes;
};

} // namespace Operations
} // namespace Core
