/*
 * Asks for a path on each start, ignoring the document's current file name, then relies on the
 * inherited finish, which cancels on an empty path.
 */
#include "Core/Operations/savedocumentasoperation.h"
#include "Core/Operations/operationids.h"

namespace Core {
namespace Operations {

SaveDocumentAsOperation::SaveDocumentAsOperation(OperationContext* context)
    : SaveDocumentOperation(context, "Save Document As", OperationIds::SaveDocumentAs)
{
}

SaveDocumentAsOperation::~SaveDocumentAsOperation() = default;

void SaveDocumentAsOperation::start()
{
    path = askForPath();
    finish();
}

} // namespace Operations
} // namespace Core
