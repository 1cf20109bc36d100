#pragma once

#include "Core/Operations/operation.h"
#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/stepoperation.h"
#include "Core/Operations/wetetchparameters.h"
#include "Model/Automaton/totalvolume.h"

#include <string>
#include <utility>

namespace Core {
namespace Operations {

// LatticeEtchStepOperation: what both wet etches of the silicon lattice do
// around their simulation. A lattice made stale by another step since the
// last lattice etch is rebuilt from the cells first (before the simulation
// takes the cell mutex); a fresh one is reused. The finished etch leaves the
// lattice marked fresh. Neither etch can be undone.
template <typename Simulation>
class LatticeEtchStepOperation
    : public StepOperation<WetEtchParameters, Simulation, ProcessStepOperation<Operation>>
{
    using Step = StepOperation<WetEtchParameters, Simulation, ProcessStepOperation<Operation>>;

protected:
    LatticeEtchStepOperation(OperationContext* context, std::string name, int operationId)
        : Step(context, std::move(name), operationId, ": Operation canceled.")
    {
    }

    bool marksLatticeStale() const override { return false; }

    void beforeSimulation(Model::Automaton::TotalVolume* target) override
    {
        if (this->context->getVolumeOperationRegistry()->needsLatticeRebuild(target->getId()))
            target->createSiLattice();
    }

    void afterSimulation(Model::Automaton::TotalVolume* target) override
    {
        this->context->getVolumeOperationRegistry()->setLatticeDirty(false, target->getId());
    }
};

} // namespace Operations
} // namespace Core
