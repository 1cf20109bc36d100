/*
 * Determines a target path, writes the document there and tells an observer about the success.
 * start takes the document's own file name or asks for one, then calls finish, which ends the
 * operation through exactly one of operationFinished and operationCanceled. An empty path is the
 * common sign for "no file", whether the dialog was cancelled or no dialogs were set.
 */
#include "Core/Operations/savedocumentoperation.h"
#include "Core/Operations/operationids.h"

#include "Core/Operations/documentdialogs.h"
#include "Core/Operations/documentfile.h"
#include "Core/Operations/operationcontext.h"
#include "Util/iobserver.h"

#include <QDir>

#include <utility>

namespace Core {
namespace Operations {

SaveDocumentOperation::SaveDocumentOperation(OperationContext* context)
    : SaveDocumentOperation(context, "Save document", OperationIds::SaveDocument)
{
}

// Lets a derived save carry its own name and id while sharing the writing in finish.
SaveDocumentOperation::SaveDocumentOperation(OperationContext* context, std::string name,
                                             int operationId)
    : Operation(std::move(name), operationId), context(context)
{
}

SaveDocumentOperation::~SaveDocumentOperation() = default;

void SaveDocumentOperation::setObserver(boost::shared_ptr<Util::IObserver> newObserver)
{
    observer = newObserver;
}

void SaveDocumentOperation::setDialogs(boost::shared_ptr<DocumentDialogs> newDialogs)
{
    dialogs = newDialogs;
}

QString SaveDocumentOperation::askForPath()
{
    if (!dialogs)
        return QString();
    return dialogs->getSaveFileName(QStringLiteral("Choose location"), QDir::homePath(),
                                    getFileFilter());
}

void SaveDocumentOperation::start()
{
    // Read anew on each start, so a name the document has gained since is used without a dialog.
    path = context->getDocument()->getFileName();
    if (path.isEmpty())
        path = askForPath();
    finish();
}

void SaveDocumentOperation::cancel()
{
    context->operationCanceled();
}

void SaveDocumentOperation::finish()
{
    if (path.isEmpty()) {
        cancel();
        return;
    }
    // A failed save has been reported to the user and is not one that
    // happened: the title keeps its old name.
    if (!saveDocumentToFile(path, context, dialogs.get())) {
        cancel();
        return;
    }
    // Notified only after a successful write and before the context is told, while this operation
    // has not yet ended.
    if (observer)
        observer->notify();
    context->operationFinished();
}

} // namespace Operations
} // namespace Core
