#pragma once

#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/volumesnapshot.h"

#include <QString>

#include <string>

namespace Core {
namespace Operations {

class CellChangeLog;

// UndoableProcessStepOperation: a process step that goes onto the undo
// stack. Its volume snapshot keeps the material ids of the cells the
// simulation changed, from just before and just after it, in the context's
// undo and redo scratch files; undo and redo read them back into the same
// volume and rebuild its surfaces. The records are written while the
// surfaces are rebuilt and known written before the step reports. A step whose simulation notes the
// cells it writes (simulationNotesChanges) has them taken from its notes; any other step has the
// volume's ids kept before and compared after.
class UndoableProcessStepOperation : public ProcessStepOperation<ObjectOperation>
{
public:
    // Moves the operation to the redo stack.
    int undo() override;
    void redo() override;

    const VolumeSnapshot& getSnapshot() const { return snapshot; }

    // Whether a step whose simulation notes its changes takes its records
    // from them (the default) or from keeping and comparing the whole
    // volume's ids like any other step; both give the same records.
    void setRecordFromChanges(bool fromChanges) { recordFromChanges = fromChanges; }
    // Whether the step's simulation notes every cell it writes into the log
    // of getChangeLog, and writes materials in no other way.
    bool simulationNotesChanges() const { return notesChanges; }

protected:
    // The snapshot takes the next serial of its key from the context.
    UndoableProcessStepOperation(OperationContext* context, std::string name, int operationId,
                                 std::string cancelText, const QString& snapshotKey);

    void beforeSimulation(Model::Automaton::TotalVolume* target) override;
    void afterSimulation(Model::Automaton::TotalVolume* target) override;
    void afterRebuild(Model::Automaton::TotalVolume* target) override;
    void setSimulationNotesChanges(bool notes) { notesChanges = notes; }
    // The log the running simulation notes into; null for a step whose
    // records come from a comparison.
    CellChangeLog* getChangeLog() const { return changeLog; }

private:
    // Undo and redo change the cells as the step did, so the lattice no
    // longer matches them either.
    void markLatticeStale();

    VolumeSnapshot snapshot;
    bool recordFromChanges = true;
    bool notesChanges = false;
    CellChangeLog* changeLog = nullptr;
};

} // namespace Operations
} // namespace Core
