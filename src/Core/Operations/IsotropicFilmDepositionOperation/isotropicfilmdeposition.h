#pragma once

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionparameters.h"
#include "Core/Operations/abstractdistancecountingautomatonnofinalize.h"

namespace Core {
namespace Operations {

// IsotropicFilmDeposition: grows a film of one material equally in every
// direction into the empty cells that lie within the film thickness of the
// material already there. Occupied cells are the sources and never change.
class IsotropicFilmDeposition : public AbstractDistanceCountingAutomatonNoFinalize
{
public:
    IsotropicFilmDeposition(Model::Automaton::TotalVolume* volume,
                            const IsotropicFilmDepositionParameters& parameters);
    ~IsotropicFilmDeposition() override;

    // Runs the automaton with the distance step rule for the thickness.
    void deposit();
    void simulate() { deposit(); }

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
    float thickness;
    float thicknessSquared;
};

} // namespace Operations
} // namespace Core
