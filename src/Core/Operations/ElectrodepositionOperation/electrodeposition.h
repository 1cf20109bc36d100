#pragma once

#include "Core/Operations/ElectrodepositionOperation/electrodepositionparameters.h"
#include "Core/Operations/abstractdistancecountingautomatonnofinalize.h"

namespace Core {
namespace Operations {

// Electrodeposition: electroplating. A film of the deposited material grows
// out of the cells of the conducting material only, into the empty cells
// within the film thickness measured through empty space. Cells of every
// other material are fixed and offer no distance, so they neither grow nor
// block more than their own cells.
class Electrodeposition : public AbstractDistanceCountingAutomatonNoFinalize
{
public:
    Electrodeposition(Model::Automaton::TotalVolume* volume,
                      const ElectrodepositionParameters& parameters);
    ~Electrodeposition() override;

    // Runs the automaton with the distance step rule for the thickness.
    void deposit();
    void simulate() { deposit(); }

protected:
    void initCell(unsigned cell, unsigned slab) override;
    void processSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront, unsigned slab) override;

private:
    // Whether a front cell may change, and the material a change writes:
    // the cell rule of processSlab and processCell.
    auto rule() const;
    bool hasConductingNeighbour(unsigned cell) const;

    unsigned depositedMaterial;
    unsigned conductingMaterial;
    float thickness;
    float thicknessSquared;
};

} // namespace Operations
} // namespace Core
