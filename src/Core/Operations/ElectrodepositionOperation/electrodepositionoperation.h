#pragma once

#include "Core/Operations/undoableprocessstepoperation.h"

namespace Core {
namespace Operations {

// ElectrodepositionOperation: the undoable "Electroplating" step, which
// plates a film of one material onto the cells of a conducting material.
class ElectrodepositionOperation : public UndoableProcessStepOperation
{
public:
    explicit ElectrodepositionOperation(OperationContext* context);

    void setThickness(float value);
    void setDepositedMaterial(unsigned value);
    void setConductingMaterial(unsigned value);

protected:
    bool valuesGiven() const override;
    void runSimulation(Model::Automaton::TotalVolume* target) override;

private:
    unsigned depositedMaterial;
    unsigned conductingMaterial;
    float thickness;
    bool thicknessGiven;
    bool depositedMaterialGiven;
    bool conductingMaterialGiven;
};

} // namespace Operations
} // namespace Core
