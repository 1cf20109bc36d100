#pragma once

#include "Core/Operations/undoableprocessstepoperation.h"

#include <string>

namespace Core {
namespace Operations {

// IsotropicFilmDepositionOperation: the undoable isotropic deposition step.
// One class serves two menu entries, "Isotropic Deposition" and "CVD", which
// differ in their name and in the process whose materials the dialog offers;
// both record operation id 13 and share the snapshot key.
class IsotropicFilmDepositionOperation : public UndoableProcessStepOperation
{
public:
    IsotropicFilmDepositionOperation(OperationContext* context, std::string name);

    void setThickness(float value);
    void setMaterial(unsigned value);

protected:
    bool valuesGiven() const override;
    void runSimulation(Model::Automaton::TotalVolume* target) override;

private:
    unsigned material;
    float thickness;
    bool thicknessGiven;
    bool materialGiven;
};

} // namespace Operations
} // namespace Core
