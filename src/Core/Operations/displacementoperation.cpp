#include "Core/Operations/displacementoperation.h"

#include "Model/object.h"
#include "UI/applicationcontext.h"

#include <utility>

namespace Core {
namespace Operations {

DisplacementOperation::DisplacementOperation(std::string name, int operationId,
                                             ApplicationContext* context, ConsoleLines lines)
    : ObjectOperation(std::move(name), operationId), context(context), step(WaitingForSelection),
      displacementReceived(false), clickCounter(0), lines(std::move(lines))
{
}

DisplacementOperation::~DisplacementOperation() = default;

void DisplacementOperation::start()
{
    ConsoleInput* console = context->getConsoleInput();
    InteractionState* interaction = context->getInteractionState();
    switch (step) {
    case WaitingForSelection: {
        const std::list<boost::shared_ptr<Model::Object>> selected =
            interaction->getSelectedObjects();
        if (selected.empty()) {
            console->printMessage(lines.selectionPrompt);
            console->waitForEnter(this);
            context->getSelectionManager()->setSelectionMode(true);
            return;
        }
        for (const boost::shared_ptr<Model::Object>& chosen : selected) {
            const boost::shared_ptr<Model::Object> object = takeObject(chosen);
            if (!object)
                continue;
            object->setMoving(true);
            object->setMoveOffset(displacement);
            objects.push_back(object);
        }
        console->printMessage(lines.displacementPrompt);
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
void DisplacementOperation::startPointing()
{
    context->getConsoleInput()->reset();
    clickCounter = 3;
    InteractionState* interaction = context->getInteractionState();
    interaction->requestDrag(this, &dragVector, &secondPoint);
    interaction->requestClick(this, &secondPoint, &clickCounter);
    context->getConsoleInput()->printMessage(lines.destinationPrompt);
    step = WaitingForDestination;
}

void DisplacementOperation::followPointer()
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

void DisplacementOperation::finish()
{
    if (step != Complete) {
        cancel();
        return;
    }
    for (const boost::shared_ptr<Model::Object>& object : objects) {
        object->setMoving(false);
        object->setMoveOffset(Util::Vector3D());
        object->translate(displacement);
        placeObject(object);
    }
    context->getSelectionManager()->clearSelection();
    releaseInput();
    context->getConsoleInput()->printMessage(lines.done);
    context->operationFinished();
}

void DisplacementOperation::placeObject(const boost::shared_ptr<Model::Object>&) {}

void DisplacementOperation::releaseInput()
{
    context->getInteractionState()->clearRequests();
    context->getConsoleInput()->clearReceiver();
}

void DisplacementOperation::stopMoving()
{
    for (const boost::shared_ptr<Model::Object>& object : objects) {
        object->setMoving(false);
        object->setMoveOffset(Util::Vector3D());
    }
}

} // namespace Operations
} // namespace Core
