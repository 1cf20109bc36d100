#pragma once

#include "Core/Operations/operation.h"
#include "Model/Materials/material.h"
#include "Model/Persistence/materialresolver.h"

#include <QDir>
#include <QString>
#include <boost/shared_ptr.hpp>

#include "Core/Operations/operationcontext.h"

namespace Util {
class IObserver;
}

namespace Core {
namespace Operations {

class DocumentDialogs;

// OpenDocumentOperation: asks for a document file and has it opened in a
// new main window (the document-opened observer builds the window and reads
// the file into it). The class also keeps what all windows share about
// opening: the last file and its folder, where the next dialog starts, and
// the pending material conflict of the file being read with the answer the
// conflict observer gives through the resolve functions.
class OpenDocumentOperation : public Operation
{
public:
    explicit OpenDocumentOperation(OperationContext* context);
    ~OpenDocumentOperation() override;

    void setDialogs(boost::shared_ptr<DocumentDialogs> dialogs);

    void start() override;
    void cancel() override;
    void finish() override;

    // Both replace the observer every open operation uses.
    static void setDocumentOpenedObserver(boost::shared_ptr<Util::IObserver> observer);
    static void setMaterialConflictObserver(boost::shared_ptr<Util::IObserver> observer);

    static QString getLastOpenedFileName();
    // The folder (with the file) the next open dialog starts at; the home
    // folder until a file was chosen.
    static QDir getLastDirectory();
    // Remembers a file being opened as the last one.
    static void rememberOpenedFile(const QString& fileName);

    // The pending conflict, existing material first.
    static void getConflictingMaterials(Model::Materials::Material& existing,
                                        Model::Materials::Material& loaded);
    static void resolveConflictUseExisting();
    static void resolveConflictReplaceExisting();
    static void resolveConflictAddAsNew();
    static void resolveConflictUseOther(int materialId);

    // The conflict procedure of a read: stores the pair as pending, lets the
    // conflict observer ask the user, and returns the answer it gave (no
    // answer without an observer or when the dialog was cancelled).
    static Model::Persistence::MaterialResolver::Answer
    askMaterialConflict(const Model::Materials::Material& existing,
                        const Model::Materials::Material& loaded);

private:
    OperationContext* context;
    boost::shared_ptr<DocumentDialogs> dialogs;
};

} // namespace Operations
} // namespace Core
