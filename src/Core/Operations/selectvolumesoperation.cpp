/*
 * Picks a cell volume, or none, and then lets an observer act on the choice. start may run several
 * times: while nothing is chosen it requests console input and returns, and the context calls it
 * again once a line is read. A selected volume wins over typed text. Once choiceMade is set, start
 * falls through to finish, which notifies the observer and ends the operation.
 */
#include "Core/Operations/selectvolumesoperation.h"

#include "Core/Operations/operationcontext.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"

#include <boost/pointer_cast.hpp>

#include <utility>

namespace Core {
namespace Operations {

SelectVolumesOperation::SelectVolumesOperation(OperationContext* context)
    : Operation("Select volumes", OperationIds::SelectVolumes), context(context), choiceMade(false)
{
}

SelectVolumesOperation::~SelectVolumesOperation() = default;

void SelectVolumesOperation::setObserver(boost::shared_ptr<Util::IObserver> newObserver)
{
    observer = std::move(newObserver);
}

boost::shared_ptr<Model::Automaton::TotalVolume> SelectVolumesOperation::getVolume() const
{
    // volume is already assigned while start is still searching, so it is handed out only after
    // the choice is final.
    return choiceMade ? volume : boost::shared_ptr<Model::Automaton::TotalVolume>();
}

void SelectVolumesOperation::start()
{
    // A late console or Enter callback must not run finish a second time.
    if (choiceMade)
        return;
    for (const boost::shared_ptr<Model::Object>& object : context->getSelectedObjects()) {
        // A failed cast empties volume again, so after the loop it is set only if a cell volume
        // was found.
        volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (volume)
            break;
    }
    if (volume) {
        context->clearSelection();
        context->setSelectionMode(false);
        context->notifyUpdate();
        // Only the first character counts: "no" starts without a volume, while " n" with a leading
        // space leads to the prompt again.
        context->printMessage(getName() + ": Cell volume selected.");
    } else if (!consoleText.empty() && (consoleText[0] == 'n' || consoleText[0] == 'N')) {
        // Starting without a volume ends the picking as well.
        context->setSelectionMode(false);
    } else {
        context->printMessage(getName() +
                              ": Select a cell volume and press Enter/Return. To start without a "
                              "cell volume type N and press Enter/Return.");
        context->requestString(this, &consoleText);
        context->waitForEnter(this);
        context->setSelectionMode(true);
        return;
    }
    // Must come before finish, which returns at once while this is false.
    choiceMade = true;
    finish();
}

void SelectVolumesOperation::cancel()
{
    context->resetInput();
    context->operationCanceled();
}

void SelectVolumesOperation::finish()
{
    if (!choiceMade)
        return;
    // Keeps this operation alive while the window runs, whatever the
    // context does with its own reference meanwhile.
    const boost::shared_ptr<Operation> self = getSharedReference();
    if (observer)
        observer->notify();
    context->resetInput();
    context->operationFinished();
}

} // namespace Operations
} // namespace Core
