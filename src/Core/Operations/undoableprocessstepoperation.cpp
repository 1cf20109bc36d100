/*
 * Brackets a simulation with the two halves of a volume snapshot: the state is captured before the
 * run, the differences are taken after it, and their writing is awaited once the surfaces are
 * rebuilt. The three hooks depend on that order, and undo and redo later replay the result through
 * the same snapshot.
 */
#include "Core/Operations/undoableprocessstepoperation.h"

#include "Core/Operations/operationcontext.h"
#include "Model/Automaton/totalvolume.h"

#include <utility>

namespace Core {
namespace Operations {

UndoableProcessStepOperation::UndoableProcessStepOperation(OperationContext* context,
                                                           std::string name, int operationId,
                                                           std::string cancelText,
                                                           const QString& snapshotKey)
    : ProcessStepOperation<ObjectOperation>(context, std::move(name), operationId,
                                            std::move(cancelText)),
      snapshot(snapshotKey, context)
{
}

void UndoableProcessStepOperation::beforeSimulation(Model::Automaton::TotalVolume* target)
{
    changeLog = nullptr;
    // A failed capture is not reported here: it leaves nothing to compare, so no record gets made
    // and afterRebuild prints the message.
    if (recordFromChanges && simulationNotesChanges())
        changeLog = snapshot.startChangeLog(target);
    else
        snapshot.recordUndoState(target);
}

void UndoableProcessStepOperation::afterSimulation(Model::Automaton::TotalVolume* target)
{
    // startRedoRecord takes over the log and sorts its notes in place, so the pointer must not be
    // used past this point.
    changeLog = nullptr;
    // The rebuild only reads the cells, so the files are written meanwhile.
    snapshot.startRedoRecord(target);
}

void UndoableProcessStepOperation::afterRebuild(Model::Automaton::TotalVolume*)
{
    // The step stays done; its undo and redo then change no cell.
    if (!snapshot.finishRedoRecord())
        printMessage(": The undo record could not be written; this step cannot be undone.");
}

void UndoableProcessStepOperation::markLatticeStale()
{
    if (volume)
        context->getVolumeOperationRegistry()->setLatticeDirty(true, volume->getId());
}

int UndoableProcessStepOperation::undo()
{
    snapshot.undo(volume.get());
    markLatticeStale();
    return 1;
}

void UndoableProcessStepOperation::redo()
{
    snapshot.redo(volume.get());
    markLatticeStale();
}

} // namespace Operations
} // namespace Core
