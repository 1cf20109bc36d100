#include "Core/Operations/copyobject.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/object.h"
#include "UI/applicationcontext.h"

#include <boost/pointer_cast.hpp>

namespace Core {
namespace Operations {

CopyObject::CopyObject(ApplicationContext* context)
    : ObjectOperation("Copy Objects", 1), context(context), step(WaitingForSelection),
      displacementReceived(false), clickCounter(0)
{
}

CopyObject::~CopyObject() = default;

void CopyObject::start()
{
    ConsoleInput* console = context->getConsoleInput();
    InteractionState* interaction = context->getInteractionState();
    switch (step) {
    case WaitingForSelection: {
        const std::list<boost::shared_ptr<Model::Object>> selected =
            interaction->getSelectedObjects();
        if (selected.empty()) {
            console->printMessage("Copy: Select the object(s) to be copied and press Enter");
            console->waitForEnter(this);
            context->getSelectionManager()->setSelectionMode(true);
            return;
        }
        for (const boost::shared_ptr<Model::Object>& object : selected) {
            boost::shared_ptr<Model::Object> clone(object->clone());
            if (!clone)
                continue;
            clone->setMoving(true);
            clone->setMoveOffset(displacement);
            objects.push_back(clone);
        }
        console->printMessage("Copy: Left click or enter the distance into the console (x, y, z):");
        clickCounter = 3;
        interaction->requestClick(this, &firstPoint, &clickCounter);
        displacementReceived = false;
        console->requestVector(this, &displacement, &displacementReceived);
        step = WaitingForDisplacement;
        context->getSelectionManager()->setSelectionMode(false);
        context->notifyUpdate(context->getUpdateObservers());
        return;
    }
    case WaitingForDisplacement:
        if (displacementReceived) {
            step = Complete;
            finish();
        } else {
            startPointing();
        }
        return;
    case WaitingForDestination:
        followPointer();
        return;
    default:
        return;
    }
}

// The pointing path: the view, when it answers the click and drag
// requests, fills the second point and counts the clicks down.
void CopyObject::startPointing()
{
    context->getConsoleInput()->reset();
    clickCounter = 3;
    InteractionState* interaction = context->getInteractionState();
    interaction->requestDrag(this, &dragVector, &secondPoint);
    interaction->requestClick(this, &secondPoint, &clickCounter);
    context->getConsoleInput()->printMessage("Copy: Left click on destination.");
    step = WaitingForDestination;
}

void CopyObject::followPointer()
{
    displacement = secondPoint - firstPoint;
    for (const boost::shared_ptr<Model::Object>& object : objects)
        object->setMoveOffset(displacement);
    firstPoint = secondPoint;
    context->notifyUpdate(context->getUpdateObservers());
    if (clickCounter != 0) {
        InteractionState* interaction = context->getInteractionState();
        interaction->requestDrag(this, &dragVector, &secondPoint);
        interaction->requestClick(this, &secondPoint, &clickCounter);
        return;
    }
    step = Complete;
    finish();
}

void CopyObject::finish()
{
    if (step != Complete) {
        cancel();
        return;
    }
    for (const boost::shared_ptr<Model::Object>& object : objects) {
        object->setMoving(false);
        object->setMoveOffset(Util::Vector3D());
        object->translate(displacement);
        // A clone starts with a painter that has built nothing yet.
        const boost::shared_ptr<Model::Automaton::TotalVolume> volume =
            boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (volume)
            volume->getPainter()->update();
        context->getDocument()->addObject(object);
    }
    context->getSelectionManager()->clearSelection();
    context->getInteractionState()->clearRequests();
    context->getConsoleInput()->clearReceiver();
    context->getConsoleInput()->printMessage("Copy: Object(s) copied");
    context->operationFinished();
}

void CopyObject::cancel()
{
    context->getInteractionState()->clearRequests();
    context->getConsoleInput()->clearReceiver();
    context->getConsoleInput()->printMessage("Copy: Operation canceled");
    context->operationCanceled();
}

int CopyObject::undo()
{
    for (const boost::shared_ptr<Model::Object>& object : objects)
        context->getDocument()->removeObject(object);
    return 1;
}

void CopyObject::redo()
{
    for (const boost::shared_ptr<Model::Object>& object : objects)
        context->getDocument()->addObject(object);
}

} // namespace Operations
} // namespace Core
