#pragma once

#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/volumesnapshot.h"

#include <QString>

#include <string>

namespace Core {
namespace Operations {

// UndoableProcessStepOperation: a process step that goes onto the undo
// stack. Its volume snapshot keeps the volume's material ids from just
// before and just after the simulation in the context's undo and redo
// scratch files; undo and redo read them back into the same volume and
// rebuild its surfaces.
class UndoableProcessStepOperation : public ProcessStepOperation<ObjectOperation>
{
public:
    // Moves the operation to the redo stack.
    int undo() override;
    void redo() override;

    const VolumeSnapshot& getSnapshot() const { return snapshot; }

protected:
    // The snapshot takes the next serial of its key from the context.
    UndoableProcessStepOperation(OperationContext* context, std::string name, int operationId,
                                 std::string cancelText, const QString& snapshotKey);

    void beforeSimulation(Model::Automaton::TotalVolume* target) override;
    void afterSimulation(Model::Automaton::TotalVolume* target) override;

private:
    // Undo and redo change the cells as the step did, so the lattice no
    // longer matches them either.
    void markLatticeStale();

    VolumeSnapshot snapshot;
};

} // namespace Operations
} // namespace Core
