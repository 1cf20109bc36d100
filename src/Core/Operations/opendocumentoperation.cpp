/*
 * Asks for a file name, keeps it in state shared by all open operations, and leaves the actual
 * opening to an observer. start goes on to finish, or to cancel when no name came back, and either
 * one reports the end to the context. During a read, askMaterialConflict puts two materials into
 * the same shared state and notifies the conflict observer. The answer has to come through one of
 * the resolve functions before that notification returns.
 */
#include "Core/Operations/opendocumentoperation.h"
#include "Core/Operations/operationids.h"

#include "Core/Operations/documentdialogs.h"
#include "Core/Operations/operationcontext.h"
#include "Core/Operations/savedocumentoperation.h"
#include "Util/iobserver.h"

namespace Core {
namespace Operations {

namespace {

// What every window shares about opening documents. Made on first use, so
// the home folder is read once the program runs, not during static set-up.
struct OpenState
{
    QString lastFileName;
    QDir lastDirectory = QDir::home();
    boost::shared_ptr<Util::IObserver> documentOpenedObserver;
    boost::shared_ptr<Util::IObserver> materialConflictObserver;
    Model::Materials::Material pendingExisting;
    Model::Materials::Material pendingLoaded;
    // Tells a given answer from none. askMaterialConflict clears it before and after each
    // question, so an earlier answer is not taken for a new one.
    bool resolved = false;
    Model::Persistence::MaterialResolver::Answer answer{0, 0};
};

OpenState& state()
{
    static OpenState openState;
    return openState;
}

void resolveAs(int resolution, int otherId)
{
    state().answer = Model::Persistence::MaterialResolver::Answer{resolution, otherId};
    state().resolved = true;
}

} // namespace

OpenDocumentOperation::OpenDocumentOperation(OperationContext* context)
    : Operation("Open document", OperationIds::OpenDocument), context(context)
{
}

OpenDocumentOperation::~OpenDocumentOperation() = default;

void OpenDocumentOperation::setDialogs(boost::shared_ptr<DocumentDialogs> newDialogs)
{
    dialogs = newDialogs;
}

void OpenDocumentOperation::start()
{
    QString chosen;
    // Without dialogs the name stays empty, which ends in cancel below.
    if (dialogs)
        chosen = dialogs->getOpenFileName(QStringLiteral("Choose file"),
                                          state().lastDirectory.absolutePath(),
                                          SaveDocumentOperation::getFileFilter());
    // Stored even when empty, so a cancelled dialog also clears the last file name; the directory
    // changes only after a real choice.
    state().lastFileName = chosen;
    if (chosen.isEmpty()) {
        cancel();
        return;
    }
    state().lastDirectory.setPath(chosen);
    finish();
}

void OpenDocumentOperation::cancel()
{
    context->operationCanceled();
}

void OpenDocumentOperation::finish()
{
    // The new window and the whole read happen inside this notification,
    // while this operation is still the current one of its window.
    const boost::shared_ptr<Util::IObserver> observer = state().documentOpenedObserver;
    // The local shared pointer keeps the observer alive even if the notification installs another
    // one in the shared state.
    if (observer)
        observer->notify();
    context->operationFinished();
}

void OpenDocumentOperation::setDocumentOpenedObserver(boost::shared_ptr<Util::IObserver> observer)
{
    state().documentOpenedObserver = observer;
}

void OpenDocumentOperation::setMaterialConflictObserver(boost::shared_ptr<Util::IObserver> observer)
{
    state().materialConflictObserver = observer;
}

QString OpenDocumentOperation::getLastOpenedFileName()
{
    return state().lastFileName;
}

QDir OpenDocumentOperation::getLastDirectory()
{
    return state().lastDirectory;
}

void OpenDocumentOperation::rememberOpenedFile(const QString& fileName)
{
    state().lastFileName = fileName;
    state().lastDirectory.setPath(fileName);
}

// Copies the pair stored by the latest askMaterialConflict. The pair is not cleared after the
// answer, so it stays readable until the next conflict replaces it.
void OpenDocumentOperation::getConflictingMaterials(Model::Materials::Material& existing,
                                                    Model::Materials::Material& loaded)
{
    existing = state().pendingExisting;
    loaded = state().pendingLoaded;
}

void OpenDocumentOperation::resolveConflictUseExisting()
{
    resolveAs(Model::Persistence::MaterialResolver::UseExisting, 0);
}

void OpenDocumentOperation::resolveConflictReplaceExisting()
{
    resolveAs(Model::Persistence::MaterialResolver::ReplaceExisting, 0);
}

void OpenDocumentOperation::resolveConflictAddAsNew()
{
    resolveAs(Model::Persistence::MaterialResolver::AddAsNew, 0);
}

// Only this answer carries a material id; the other three pass 0.
void OpenDocumentOperation::resolveConflictUseOther(int materialId)
{
    resolveAs(Model::Persistence::MaterialResolver::UseOther, materialId);
}

Model::Persistence::MaterialResolver::Answer
OpenDocumentOperation::askMaterialConflict(const Model::Materials::Material& existing,
                                           const Model::Materials::Material& loaded)
{
    OpenState& open = state();
    open.resolved = false;
    open.answer = Model::Persistence::MaterialResolver::Answer{0, 0};
    open.pendingExisting = existing;
    open.pendingLoaded = loaded;
    const boost::shared_ptr<Util::IObserver> observer = open.materialConflictObserver;
    if (observer)
        observer->notify();
    // Stays {0, 0} unless a resolve function ran during notify. After resolveConflictUseOther(7),
    // for instance, it is {UseOther, 7}.
    const Model::Persistence::MaterialResolver::Answer answer =
        open.resolved ? open.answer : Model::Persistence::MaterialResolver::Answer{0, 0};
    open.resolved = false;
    return answer;
}

} // namespace Operations
} // namespace Core
