#include "Core/Operations/deleteobject.h"

#include "Model/object.h"
#include "UI/applicationcontext.h"

namespace Core {
namespace Operations {

DeleteObject::DeleteObject(ApplicationContext* context)
    : ObjectOperation("Delete Objects", 4), context(context), started(false)
{
}

DeleteObject::~DeleteObject() = default;

void DeleteObject::start()
{
    if (started)
        return;
    const std::list<boost::shared_ptr<Model::Object>> selected =
        context->getInteractionState()->getSelectedObjects();
    if (selected.empty()) {
        context->getConsoleInput()->printMessage(
            "Delete: Select the objects to be deleted and press Return/Enter");
        context->getConsoleInput()->waitForEnter(this);
        context->getSelectionManager()->setSelectionMode(true);
        return;
    }
    objects = selected;
    context->getSelectionManager()->clearSelection();
    context->getSelectionManager()->setSelectionMode(false);
    started = true;
    finish();
}

void DeleteObject::finish()
{
    if (!started) {
        context->notifyUpdate(context->getUpdateObservers());
        context->getConsoleInput()->reset();
        context->getConsoleInput()->printMessage(
            "Delete: Operation canceled, no selected objects.");
        context->operationCanceled();
        return;
    }
    for (const boost::shared_ptr<Model::Object>& object : objects)
        context->getDocument()->removeObject(object);
    context->notifyUpdate(context->getUpdateObservers());
    context->getConsoleInput()->printMessage("Delete: objects deleted.");
    context->operationFinished();
}

void DeleteObject::cancel()
{
    context->notifyUpdate(context->getUpdateObservers());
    context->getConsoleInput()->reset();
    context->getConsoleInput()->printMessage("Delete: Operation canceled.");
    context->operationCanceled();
}

int DeleteObject::undo()
{
    for (const boost::shared_ptr<Model::Object>& object : objects)
        context->getDocument()->addObject(object);
    context->notifyUpdate(context->getUpdateObservers());
    return 1;
}

void DeleteObject::redo()
{
    for (const boost::shared_ptr<Model::Object>& object : objects)
        context->getDocument()->removeObject(object);
    context->notifyUpdate(context->getUpdateObservers());
}

} // namespace Operations
} // namespace Core
