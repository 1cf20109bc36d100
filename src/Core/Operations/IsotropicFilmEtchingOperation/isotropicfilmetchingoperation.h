#pragma once

#include "Core/Operations/undoableprocessstepoperation.h"

namespace Core {
namespace Operations {

// IsotropicFilmEtchingOperation: the undoable "Isotropic Etching" step,
// which removes one material within the etch depth of the empty region.
class IsotropicFilmEtchingOperation : public UndoableProcessStepOperation
{
public:
    explicit IsotropicFilmEtchingOperation(OperationContext* context);

    void setDepth(float value);
    void setMaterial(unsigned value);

protected:
    bool valuesGiven() const override;
    void runSimulation(Model::Automaton::TotalVolume* target) override;

private:
    unsigned material;
    float depth;
    bool depthGiven;
    bool materialGiven;
};

} // namespace Operations
} // namespace Core
