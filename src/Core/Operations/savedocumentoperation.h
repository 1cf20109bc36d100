#pragma once

#include "Core/Operations/operation.h"

#include <QString>
#include <boost/shared_ptr.hpp>

#include <string>

#include "Core/Operations/operationcontext.h"

namespace Util {
class IObserver;
}

namespace Core {
namespace Operations {

class DocumentDialogs;

// SaveDocumentOperation: writes the window's document to the file it came
// from or was last saved to, asking for a file only when it has none yet.
// After a successful save the observer (the window title) is told.
class SaveDocumentOperation : public Operation
{
public:
    explicit SaveDocumentOperation(OperationContext* context);
    ~SaveDocumentOperation() override;

    void setObserver(boost::shared_ptr<Util::IObserver> observer);
    // Where the operation asks for file names and shows its errors; without
    // dialogs it cannot ask and a save without a file name cancels.
    void setDialogs(boost::shared_ptr<DocumentDialogs> dialogs);

    void start() override;
    void cancel() override;
    void finish() override;

    static QString getFileFilter() { return QStringLiteral("Fabrisca file (*.fbr)"); }

protected:
    SaveDocumentOperation(OperationContext* context, std::string name, int operationId);
    // The save-file dialog: caption "Choose location", the home folder.
    QString askForPath();

    OperationContext* context;
    QString path;
    boost::shared_ptr<Util::IObserver> observer;
    boost::shared_ptr<DocumentDialogs> dialogs;
};

} // namespace Operations
} // namespace Core
