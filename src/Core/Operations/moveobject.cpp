#include "Core/Operations/moveobject.h"

#include "Model/object.h"
#include "UI/applicationcontext.h"

namespace Core {
namespace Operations {

MoveObject::MoveObject(ApplicationContext* context)
    : ObjectOperation("Move Objects", 7), context(context), step(WaitingForSelection),
      displacementReceived(false), clickCounter(0)
{
}

MoveObject::~MoveObject() = default;

void MoveObject::start()
{
    ConsoleInput* console = context->getConsoleInput();
    InteractionState* interaction = context->getInteractionState();
    switch (step) {
    case WaitingForSelection: {
        const std::list<boost::shared_ptr<Model::Object>> selected =
            interaction->getSelectedObjects();
        if (selected.empty()) {
            console->printMessage("Move: Select the object(s) to be moved and press Enter/Return");
            console->waitForEnter(this);
            context->getSelectionManager()->setSelectionMode(true);
            return;
        }
        for (const boost::shared_ptr<Model::Object>& object : selected) {
            object->setMoving(true);
            object->setMoveOffset(displacement);
            objects.push_back(object);
        }
        console->printMessage("Move: Left click or enter the distance into the console (x, y, z):");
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
void MoveObject::startPointing()
{
    context->getConsoleInput()->reset();
    clickCounter = 3;
    InteractionState* interaction = context->getInteractionState();
    interaction->requestDrag(this, &dragVector, &secondPoint);
    interaction->requestClick(this, &secondPoint, &clickCounter);
    context->getConsoleInput()->printMessage("Move: Left click on destination.");
    step = WaitingForDestination;
}

void MoveObject::followPointer()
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

void MoveObject::finish()
{
    if (step != Complete) {
        cancel();
        return;
    }
    for (const boost::shared_ptr<Model::Object>& object : objects) {
        object->setMoving(false);
        object->setMoveOffset(Util::Vector3D());
        object->translate(displacement);
    }
    context->getSelectionManager()->clearSelection();
    context->getInteractionState()->clearRequests();
    context->getConsoleInput()->clearReceiver();
    context->getConsoleInput()->printMessage("Move: Object(s) moved");
    context->operationFinished();
}

void MoveObject::cancel()
{
    if (step == Complete)
        return;
    context->getInteractionState()->clearRequests();
    context->getConsoleInput()->clearReceiver();
    for (const boost::shared_ptr<Model::Object>& object : objects) {
        object->setMoving(false);
        object->setMoveOffset(Util::Vector3D());
    }
    context->getConsoleInput()->printMessage("Move: Operation canceled");
    context->notifyUpdate(context->getUpdateObservers());
    context->operationCanceled();
}

int MoveObject::undo()
{
    const Util::Vector3D back = -1.0 * displacement;
    for (const boost::shared_ptr<Model::Object>& object : objects)
        object->translate(back);
    context->notifyUpdate(context->getUpdateObservers());
    return 1;
}

void MoveObject::redo()
{
    for (const boost::shared_ptr<Model::Object>& object : objects)
        object->translate(displacement);
}

} // namespace Operations
} // namespace Core
