#pragma once

#include "Core/Operations/objectoperation.h"
#include "Core/Operations/operation.h"
#include "Core/Operations/volumeoperation.h"

#include <boost/shared_ptr.hpp>

#include <string>

#include "Core/Operations/operationcontext.h"

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model
namespace Util {
class IObserver;
}

namespace Core {
namespace Operations {

// ProcessStepOperation: what every process step of the Simulation menu does
// the same way, for steps derived from Operation and from ObjectOperation
// alike. The volume is chosen as for every volume command (VolumeOperation);
// the finish step cancels unless the volume and every value are there, runs
// the step's simulation, rebuilds the volume's surfaces, records the step in
// the per-volume registry and reports. A step supplies its value check, its
// simulation and its lattice rule.
template <typename Base> class ProcessStepOperation : public VolumeOperation<Base>
{
public:
    void finish() override;

protected:
    ProcessStepOperation(OperationContext* context, std::string name, int operationId,
                         std::string cancelText);

    // Whether every value the simulation needs has been given (and is
    // usable); may complete the values before the run.
    virtual bool valuesGiven() = 0;
    // Runs the simulation on the volume; the cell mutex is not held.
    virtual void runSimulation(Model::Automaton::TotalVolume* volume) = 0;
    // Whether the finished step leaves the volume's silicon lattice stale.
    virtual bool marksLatticeStale() const { return true; }
    // Called around runSimulation, for steps that keep the cells for undo.
    virtual void beforeSimulation(Model::Automaton::TotalVolume*) {}
    virtual void afterSimulation(Model::Automaton::TotalVolume*) {}
    // Called once the surfaces are rebuilt, before the step reports; what
    // afterSimulation started alongside the rebuild ends here.
    virtual void afterRebuild(Model::Automaton::TotalVolume*) {}

    // The end of a finished step: prints ": Operation finished.", releases
    // the console input and ends the operation. A step that reports in
    // another order replaces it.
    virtual void reportFinished();

    using VolumeOperation<Base>::context;
    using VolumeOperation<Base>::volume;
    using VolumeOperation<Base>::observer;
    using VolumeOperation<Base>::volumeSelected;
    using VolumeOperation<Base>::printMessage;
};

extern template class ProcessStepOperation<Operation>;
extern template class ProcessStepOperation<ObjectOperation>;

} // namespace Operations
} // namespace Core
