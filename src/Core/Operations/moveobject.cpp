/*
 * Moves the selected objects by a displacement, supplying DisplacementOperation with its prompts
 * and the objects to shift. Undo and redo translate the stored objects by the negated or the plain
 * displacement.
 */
#include "Core/Operations/moveobject.h"
#include "Core/Operations/operationids.h"

#include "Core/Operations/operationcontext.h"
#include "Model/object.h"

namespace Core {
namespace Operations {

MoveObject::MoveObject(OperationContext* context)
    : DisplacementOperation("Move Objects", OperationIds::MoveObjects, context,
                            {"Move: Select the object(s) to be moved and press Enter/Return",
                             "Move: Left click or enter the distance into the console (x, y, z):",
                             "Move: Left click on destination.", "Move: Object(s) moved"})
{
}

MoveObject::~MoveObject() = default;

// Hands back the selected object itself rather than a copy, so the original is what moves.
boost::shared_ptr<Model::Object>
MoveObject::takeObject(const boost::shared_ptr<Model::Object>& selected)
{
    return selected;
}

void MoveObject::cancel()
{
    // A completed move is not canceled; reversing it is left to undo.
    if (step == Complete)
        return;
    releaseInput();
    stopMoving();
    context->printMessage("Move: Operation canceled");
    context->notifyUpdate();
    context->operationCanceled();
}

int MoveObject::undo()
{
    // A move by (2, 0, -1) is reversed by (-2, 0, 1).
    const Util::Vector3D back = -1.0 * displacement;
    for (const boost::shared_ptr<Model::Object>& object : objects)
        object->translate(back);
    context->notifyUpdate();
    return 1;
}

void MoveObject::redo()
{
    for (const boost::shared_ptr<Model::Object>& object : objects)
        object->translate(displacement);
}

} // namespace Operations
} // namespace Core
