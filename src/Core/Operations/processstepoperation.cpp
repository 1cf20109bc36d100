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
    : Base(std::move(name), operationId), context(context), volumeSelected(false),
      cancelText(std::move(cancelText))
{
}

template <typename Base>
void ProcessStepOperation<Base>::setObserver(boost::shared_ptr<Util::IObserver> newObserver)
{
    observer = newObserver;
}

template <typename Base> void ProcessStepOperation<Base>::printMessage(const std::string& suffix)
{
    context->printMessage(this->getName() + suffix);
}

template <typename Base>
void ProcessStepOperation<Base>::takeVolume(
    const boost::shared_ptr<Model::Automaton::TotalVolume>& chosen)
{
    volume = chosen;
    context->setSelectionMode(false);
}

template <typename Base> void ProcessStepOperation<Base>::start()
{
    if (volumeSelected)
        return;

    boost::shared_ptr<Model::Automaton::TotalVolume> selected;
    for (const auto& object : context->getSelectedObjects()) {
        selected = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (selected)
            break;
    }
    if (selected) {
        volume = selected;
        context->clearSelection();
        context->setSelectionMode(false);
        context->notifyUpdate();
        printMessage(": Cell volume selected.");
        volumeSelected = true;
        if (boost::shared_ptr<Util::IObserver> options = getObserver())
            options->notify();
        finish();
        return;
    }

    const std::list<boost::shared_ptr<Model::Object>> objects =
        context->getDocument()->getObjects();
    if (objects.size() == 1) {
        boost::shared_ptr<Model::Automaton::TotalVolume> only =
            boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects.front());
        if (only) {
            takeVolume(only);
            printMessage(": Cell volume selected.");
            volumeSelected = true;
            if (boost::shared_ptr<Util::IObserver> options = getObserver())
                options->notify();
        }
        // Without a cell volume this cancels the step.
        finish();
        return;
    }

    printMessage(": Select a cell volume and press Enter/Return.");
    context->waitForEnter(this);
    context->setSelectionMode(true);
}

template <typename Base> void ProcessStepOperation<Base>::cancel()
{
    printMessage(cancelText);
    context->resetInput();
    context->operationCanceled();
}

template <typename Base> void ProcessStepOperation<Base>::finish()
{
    if (!volumeSelected || !volume || !valuesGiven()) {
        cancel();
        return;
    }
    Model::Automaton::TotalVolume* target = volume.get();
    beforeSimulation(target);
    runSimulation(target);
    afterSimulation(target);
    target->getPainter()->update();

    VolumeOperationRegistry* registry = context->getVolumeOperationRegistry();
    registry->setLastOperation(this->getId(), target->getId());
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
