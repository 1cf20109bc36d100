/*
 * Carries out the closing part of a process step as a fixed sequence that derived steps fill in
 * through virtual hooks. finish checks the inputs, simulates between the before and after hooks,
 * refreshes the painter, records the step and reports. Both base variants are instantiated at the
 * end, matching the extern declarations in the header.
 */
#include "Core/Operations/processstepoperation.h"

#include "Core/Operations/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/object.h"
#include "Util/iobserver.h"

#include <boost/pointer_cast.hpp>

#include <list>
#include <utility>

namespace Core {
namespace Operations {

template <typename Base>
ProcessStepOperation<Base>::ProcessStepOperation(OperationContext* context, std::string name,
                                                 int operationId, std::string cancelText)
    : VolumeOperation<Base>(context, std::move(name), operationId, std::move(cancelText))
{
}

template <typename Base> void ProcessStepOperation<Base>::finish()
{
    // valuesGiven is evaluated only once a volume is there, since it may alter the values or print
    // a refusal.
    if (!volumeSelected || !volume || !valuesGiven()) {
        this->cancel();
        return;
    }
    Model::Automaton::TotalVolume* target = volume.get();
    beforeSimulation(target);
    runSimulation(target);
    afterSimulation(target);
    target->getPainter()->update();
    afterRebuild(target);

    VolumeOperationRegistry* registry = context->getVolumeOperationRegistry();
    registry->setLastOperation(this->getId(), target->getId());
    // The mark is only set here, not cleared: a step that returns false leaves an earlier mark
    // standing.
    if (marksLatticeStale())
        registry->setLatticeDirty(true, target->getId());

    context->notifyUpdate();
    reportFinished();
}

template <typename Base> void ProcessStepOperation<Base>::reportFinished()
{
    printMessage(": Operation finished.");
    context->resetInput();
    // Ends the operation; nothing of it is touched after this.
    context->operationFinished();
}

template class ProcessStepOperation<Operation>;
template class ProcessStepOperation<ObjectOperation>;

} // namespace Operations
} // namespace Core
