/*
 * Removes the selected objects from the document and keeps shared pointers to them, so undo and
 * redo only add and remove that stored list. A start with a selection goes straight on to finish;
 * without one it asks for a selection and returns with started still false. That flag is how
 * finish tells a deletion from a run in which nothing was taken.
 */
#include "Core/Operations/deleteobject.h"
#include "Core/Operations/operationids.h"

#include "Core/Operations/operationcontext.h"
#include "Model/object.h"

namespace Core {
namespace Operations {

DeleteObject::DeleteObject(OperationContext* context)
    : ObjectOperation("Delete Objects", OperationIds::DeleteObjects), context(context),
      started(false)
{
}

DeleteObject::~DeleteObject() = default;

void DeleteObject::start()
{
    // The flag stays true once a selection was taken, so a further start cannot replace the list
    // that undo needs.
    if (started)
        return;
    const std::list<boost::shared_ptr<Model::Object>> selected = context->getSelectedObjects();
    if (selected.empty()) {
        context->printMessage("Delete: Select the objects to be deleted and press Return/Enter");
        context->waitForEnter(this);
        context->setSelectionMode(true);
        return;
    }
    objects = selected;
    context->clearSelection();
    context->setSelectionMode(false);
    // Must come before finish, which cancels while started is false.
    started = true;
    finish();
}

void DeleteObject::finish()
{
    if (!started) {
        context->notifyUpdate();
        context->resetInput();
        context->printMessage("Delete: Operation canceled, no selected objects.");
        context->operationCanceled();
        return;
    }
    for (const boost::shared_ptr<Model::Object>& object : objects)
        context->getDocument()->removeObject(object);
    context->notifyUpdate();
    context->printMessage("Delete: objects deleted.");
    context->operationFinished();
}

void DeleteObject::cancel()
{
    context->notifyUpdate();
    context->resetInput();
    context->printMessage("Delete: Operation canceled.");
    context->operationCanceled();
}

int DeleteObject::undo()
{
    // The list has kept the objects alive outside the document and gives the order in which they
    // are added again.
    for (const boost::shared_ptr<Model::Object>& object : objects)
        context->getDocument()->addObject(object);
    context->notifyUpdate();
    return 1;
}

void DeleteObject::redo()
{
    for (const boost::shared_ptr<Model::Object>& object : objects)
        context->getDocument()->removeObject(object);
    context->notifyUpdate();
}

} // namespace Operations
} // namespace Core
