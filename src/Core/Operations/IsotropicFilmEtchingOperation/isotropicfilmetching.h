#pragma once

#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingparameters.h"
#include "Core/Operations/abstractdistancecountingautomatonnofinalize.h"

namespace Core {
namespace Operations {

// IsotropicFilmEtching: removes one material equally in every direction
// within the etch depth of the empty region. The distance spreads only
// through empty and etched cells; cells of any other material stay and stop
// the etch.
class IsotropicFilmEtching : public AbstractDistanceCountingAutomatonNoFinalize
{
public:
    IsotropicFilmEtching(Model::Automaton::TotalVolume* volume,
                         const IsotropicFilmEtchingParameters& parameters);
    ~IsotropicFilmEtching() override;

    // Runs the automaton for the depth with the etching step rule.
    void etch();
    void simulate() { etch(); }

    // The etching step rule: ceil(depth * distanceFactor / smallest cell
    // size) in double.
    static unsigned getEtchStepCount(float depth, float smallestCellSize);

protected:
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void initCell(unsigned cell, unsigned slab) override;
    void processSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront, unsigned slab) override;

private:
    // Whether a front cell may change, and the material a change writes:
    // the cell rule of processSlab and processCell.
    auto rule() const;
    void initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z, unsigned slab);

    unsigned material;
    float depth;
    float depthSquared;
};

} // namespace Operations
} // namespace Core
