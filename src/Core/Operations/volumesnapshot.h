#pragma once

#include <QString>

#include "Core/Operations/operationcontext.h"

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

// VolumeSnapshot: the undo and redo of one undoable process step. Before
// the step changes a volume, recordUndoState appends the volume's material
// ids to the context's undo scratch file as a record under the snapshot's
// key and serial; after the step, recordRedoState appends the result to the
// redo scratch file. undo and redo read the record back into the volume and
// rebuild its surfaces.
//
// Record format (plain text, white-space separated): a line starting with
// the key and the serial, then one material id per cell in cell order. The
// reader takes the first record whose key and serial match, so every
// (key, serial) pair must be used once per context: take serials from
// OperationContext::takeSnapshotSerial.
class VolumeSnapshot
{
public:
    VolumeSnapshot(QString key, int serial, Core::Operations::OperationContext* context);
    // Draws the serial from the context's counter for the key.
    VolumeSnapshot(QString key, Core::Operations::OperationContext* context);

    QString getKey() const { return key; }
    int getSerial() const { return serial; }

    // Append the volume's current material ids as this snapshot's record;
    // false when the scratch file could not be written (it is then left as
    // it was). Take the volume's cell mutex, so the caller must not hold it.
    bool recordUndoState(Model::Automaton::TotalVolume* volume);
    bool recordRedoState(Model::Automaton::TotalVolume* volume);

    void undo(Model::Automaton::TotalVolume* volume);
    void redo(Model::Automaton::TotalVolume* volume);

    // Sets the volume's material ids from this snapshot's record in the
    // file. Without a complete record (missing file, no matching record, a
    // record with fewer ids than cells) no cell changes. The caller must not
    // hold the volume's cell mutex.
    void restoreFromFile(const QString& path, Model::Automaton::TotalVolume* volume);

    bool writeToFile(const QString& path, Model::Automaton::TotalVolume* volume);

private:
    QString key;
    int serial;
    Core::Operations::OperationContext* context;
};
