#pragma once

#include "Core/Operations/undoableprocessstepoperation.h"

namespace Core {
namespace Operations {

// DopingOperation: the undoable "Doping" step, which turns the dopable
// cells within the doping depth of the empty region into the doped
// material.
class DopingOperation : public UndoableProcessStepOperation
{
public:
    explicit DopingOperation(OperationContext* context);

    void setDopedMaterial(unsigned value);
    void setDepth(float value);

protected:
    // Material 0 counts as not given: doping with it would empty every
    // dopable cell within the depth.
    bool valuesGiven() const override;
    void runSimulation(Model::Automaton::TotalVolume* target) override;

private:
    unsigned material;
    float depth;
    bool materialGiven;
    bool depthGiven;
};

} // namespace Operations
} // namespace Core
