#include "Core/Operations/savedocumentasoperation.h"

namespace Core {
namespace Operations {

SaveDocumentAsOperation::SaveDocumentAsOperation(OperationContext* context)
    : SaveDocumentOperation(context, "Save Document As", 10)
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
