/*
 * Settles which cell volume an operation works on, then hands over to the input observer and to
 * finish. The choice falls through three cases: a volume in the selection, a document with one
 * object, and otherwise a prompt that leaves volumeSelected false, so a later start searches the
 * selection again.
 */
#include "Core/Operations/volumeoperation.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/object.h"
#include "Util/iobserver.h"

#include <boost/pointer_cast.hpp>

#include <list>
#include <utility>

namespace Core {
namespace Operations {

template <typename Base>
VolumeOperation<Base>::VolumeOperation(OperationContext* context, std::string name, int operationId,
                                       std::string cancelText)
    : Base(std::move(name), operationId), context(context), volumeSelected(false),
      cancelText(std::move(cancelText))
{
}

template <typename Base> void VolumeOperation<Base>::printMessage(const std::string& suffix)
{
    context->printMessage(this->getName() + suffix);
}

template <typename Base> void VolumeOperation<Base>::volumeChosen()
{
    printMessage(": Cell volume selected.");
    // Set before the observer runs, so isVolumeSelected is already true inside its notify.
    volumeSelected = true;
    // The observer may drop the last outside reference to the operation.
    const boost::shared_ptr<Util::IObserver> options = getObserver();
    if (options)
        options->notify();
}

template <typename Base> void VolumeOperation<Base>::start()
{
    if (volumeSelected)
        return;

    // The cast gives null for other objects, so after the loop volume is null unless the last one
    // looked at was a cell volume.
    for (const auto& object : context->getSelectedObjects()) {
        volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (volume)
            break;
    }
    if (volume) {
        context->clearSelection();
        context->setSelectionMode(false);
        context->notifyUpdate();
        volumeChosen();
        this->finish();
        return;
    }

    const std::list<boost::shared_ptr<Model::Object>> objects =
        context->getDocument()->getObjects();
    // An empty document, or one with two or more objects, goes on to the prompt.
    if (objects.size() == 1) {
        volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects.front());
        if (volume) {
            context->setSelectionMode(false);
            volumeChosen();
        }
        // Without a cell volume this cancels.
        this->finish();
        return;
    }

    printMessage(": Select a cell volume and press Enter/Return.");
    context->waitForEnter(this);
    context->setSelectionMode(true);
}

template <typename Base> void VolumeOperation<Base>::cancel()
{
    printMessage(cancelText);
    context->resetInput();
    context->operationCanceled();
}

// The member bodies are defined in this source file, so a further Base needs its own instantiation
// here.
template class VolumeOperation<Operation>;
template class VolumeOperation<ObjectOperation>;

} // namespace Operations
} // namespace Core
