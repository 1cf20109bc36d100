/*
 * Runs a displacement as a small state machine: start is meant to be called again as input
 * arrives, and step decides what each call does. The context is given the addresses of members
 * such as displacement, secondPoint and clickCounter, so input reaches the operation through them
 * between calls. A typed vector leads from the displacement step directly to Complete, while
 * pointing goes through the destination step first. The translation itself happens in finish,
 * which cancels at any step but Complete.
 */
#include "Core/Operations/displacementoperation.h"

#include "Core/Operations/operationcontext.h"
#include "Model/object.h"

#include <utility>

namespace Core {
namespace Operations {

DisplacementOperation::DisplacementOperation(std::string name, int operationId,
                                             OperationContext* context, ConsoleLines lines)
    : ObjectOperation(std::move(name), operationId), context(context), step(WaitingForSelection),
      displacementReceived(false), clickCounter(0), lines(std::move(lines))
{
}

DisplacementOperation::~DisplacementOperation() = default;

void DisplacementOperation::start()
{
    switch (step) {
    case WaitingForSelection: {
        const std::list<boost::shared_ptr<Model::Object>> selected = context->getSelectedObjects();
        // The step is left unchanged, so the next call reads the selection again.
        if (selected.empty()) {
            context->printMessage(lines.selectionPrompt);
            context->waitForEnter(this);
            context->setSelectionMode(true);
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
        context->printMessage(lines.displacementPrompt);
        clickCounter = 3;
        context->requestClick(this, &firstPoint, &clickCounter);
        // Cleared before the request, so that on the next call true means a vector was typed;
        // false sends that call on to pointing.
        displacementReceived = false;
        context->requestVector(this, &displacement, &displacementReceived);
        step = WaitingForDisplacement;
        context->setSelectionMode(false);
        context->notifyUpdate();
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
    context->resetInput();
    // The destination gets a full count of its own, whatever is left of the count for the first
    // point.
    clickCounter = 3;
    context->requestDrag(this, &dragVector, &secondPoint);
    context->requestClick(this, &secondPoint, &clickCounter);
    context->printMessage(lines.destinationPrompt);
    step = WaitingForDestination;
}

void DisplacementOperation::followPointer()
{
    displacement = secondPoint - firstPoint;
    for (const boost::shared_ptr<Model::Object>& object : objects)
        object->setMoveOffset(displacement);
    firstPoint = secondPoint;
    context->notifyUpdate();
    // While clicks are left, both requests are made again and the step stays: counting from 3, a
    // call that finds 2 or 1 asks again, and one that finds 0 finishes.
    if (clickCounter != 0) {
        context->requestDrag(this, &dragVector, &secondPoint);
        context->requestClick(this, &secondPoint, &clickCounter);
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
    // The temporary offset is cleared before the real translation, so it does not stay on top of
    // it, and placeObject gets the object at its final position.
    for (const boost::shared_ptr<Model::Object>& object : objects) {
        object->setMoving(false);
        object->setMoveOffset(Util::Vector3D());
        object->translate(displacement);
        placeObject(object);
    }
    context->clearSelection();
    releaseInput();
    context->printMessage(lines.done);
    context->operationFinished();
}

// An object already in the document needs nothing beyond the translation, so the default is empty.
void DisplacementOperation::placeObject(const boost::shared_ptr<Model::Object>&) {}

void DisplacementOperation::releaseInput()
{
    // The pending requests hold addresses of this operation's members, so they are withdrawn
    // before it ends.
    context->clearPointerRequests();
    context->clearInputReceiver();
}

void DisplacementOperation::stopMoving()
{
    // Nothing is translated before finish, so clearing the flag and the offset is enough to leave
    // the objects at their old positions.
    for (const boost::shared_ptr<Model::Object>& object : objects) {
        object->setMoving(false);
        object->setMoveOffset(Util::Vector3D());
    }
}

} // namespace Operations
} // namespace Core
