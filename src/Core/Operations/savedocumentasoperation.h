#pragma once

#include "Core/Operations/savedocumentoperation.h"

namespace Core {
namespace Operations {

// SaveDocumentAsOperation: a save that always asks for the file, whatever
// the document was last saved to. Cancelling the dialog writes nothing.
class SaveDocumentAsOperation : public SaveDocumentOperation
{
public:
    explicit SaveDocumentAsOperation(OperationContext* context);
    ~SaveDocumentAsOperation() override;

    void start() override;
};

} // namespace Operations
} // namespace Core
