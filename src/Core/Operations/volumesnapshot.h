#pragma once

#include "Util/largepagebuffer.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Operations/cellchangelog.h"
#include "Core/Operations/operationcontext.h"

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

// VolumeSnapshot: the undo and redo of one undoable process step. Before
// the step changes a volume, either recordUndoState keeps the volume's
// material ids in memory, or startChangeLog hands out a log in which the
// simulation notes every cell it writes with its material before. After the
// step, recordRedoState finds the changed cells (from the log, or by
// comparing the kept ids with the result) and appends a record of the
// changed cells only to each of the context's scratch files: their material
// before the step to the undo file, after it to the redo file. Both ways
// write the same records. undo and redo read their record back into the volume and
// rebuild its surfaces. The scratch files thus grow with the changed cells,
// and since the snapshot remembers where its records start, undo and redo
// cost the same however long the history is.
//
// Change record format (binary, native byte order; the scratch files are
// private to one running program): "FCR2", the key's length (u32) and UTF-8
// bytes, the serial (i32), the volume's cell count (u64), the change count
// (u64), the body's size in bytes (u64), the body, and "FCRE" at the end.
// The body lists the changed cells in ascending index as items of u32
// words: the item's first cell, then its kind (top two bits) and cell count
// n (the 30 bits below), then
//   kind 0, n consecutive cells of one material: that material;
//   kind 1, n consecutive cells: their n materials;
//   kind 2, n scattered cells: the first cell's material, then the index and
//           material of each of the other n - 1, ascending.
// Consecutive changed cells form a run of kind 0 or 1, a lone cell joins the
// kind 2 item just before it (or starts one). A record that is missing,
// short, out of order, past the volume or does not match the snapshot and
// volume changes no cell.
//
// restoreFromFile reads the older plain-text records (a line starting with
// the key and the serial, then one material id per cell in cell order); the
// first record whose key and serial match is used.
class VolumeSnapshot
{
public:
    VolumeSnapshot(QString key, int serial, Core::Operations::OperationContext* context);
    // Draws the serial from the context's counter for the key.
    VolumeSnapshot(QString key, Core::Operations::OperationContext* context);
    ~VolumeSnapshot();

    VolumeSnapshot(const VolumeSnapshot&) = delete;
    VolumeSnapshot& operator=(const VolumeSnapshot&) = delete;

    QString getKey() const { return key; }
    int getSerial() const { return serial; }

    // Keeps the volume's material ids as the state before the step; false
    // when there is no context or no memory for them.
    bool recordUndoState(Model::Automaton::TotalVolume* volume);
    // Starts a record of a step whose simulation notes each cell it writes in
    // the log returned, which lives until its records are written; no copy
    // of the cells is kept. Null when there is no context or volume.
    Core::Operations::CellChangeLog* startChangeLog(Model::Automaton::TotalVolume* volume);
    // Appends the records of the cells changed since recordUndoState or
    // startChangeLog to both scratch files. False when nothing was kept
    // before or a file could not be written: both files are then left as
    // they were and undo and redo of this snapshot change no cell. Takes the
    // volume's cell mutex, so the caller must not hold it.
    bool recordRedoState(Model::Automaton::TotalVolume* volume);
    // recordRedoState in two halves, so that the files are written while the
    // caller goes on: startRedoRecord finds the changed cells (under the cell
    // mutex) and starts writing them on the global pool; finishRedoRecord
    // waits for the writes and returns what recordRedoState would. The
    // cells may be read but not changed in between; undo, redo, a new
    // record and the snapshot's end wait for the writes first.
    void startRedoRecord(Model::Automaton::TotalVolume* volume);
    bool finishRedoRecord();
    // Whether recordRedoState wrote this snapshot's records.
    bool isRecorded() const { return undoOffset >= 0 && redoOffset >= 0; }
    // How many cells the step changed, once recorded.
    std::uint64_t getChangedCellCount() const { return changedCells; }

    void undo(Model::Automaton::TotalVolume* volume);
    void redo(Model::Automaton::TotalVolume* volume);

    // Sets the volume's material ids from this snapshot's plain-text record
    // in the file. Without a complete record (missing file, no matching
    // record, a record with fewer ids than cells) no cell changes. The caller
    // must not hold the volume's cell mutex.
    void restoreFromFile(const QString& path, Model::Automaton::TotalVolume* volume);

    // One slab's changed cells in ascending cell order: count pairs of the
    // cell and its material before the step (undo) and after it (redo), in
    // the layout the records hold.
    struct SlabChanges
    {
        const Core::Operations::CellChangeLog::Entry* undo = nullptr;
        const Core::Operations::CellChangeLog::Entry* redo = nullptr;
        std::size_t count = 0;
    };

private:
    struct PendingRecords;

    // The changed cells into pending, from the log or by comparing the kept
    // ids; false when they cannot be found (nothing kept, no memory, a cell
    // noted by two slabs).
    bool changesFromLog(Model::Automaton::TotalVolume* volume);
    bool changesCompared(Model::Automaton::TotalVolume* volume);
    // Starts appending pending's records to both files.
    void startWrites(Model::Automaton::TotalVolume* volume);
    // Applies this snapshot's change record at offset in the file, if it is
    // complete and matches the volume.
    void restoreRecord(const QString& path, qint64 offset, Model::Automaton::TotalVolume* volume);

    QString key;
    int serial;
    Core::Operations::OperationContext* context;
    // The material ids before the step, kept until the changes are found.
    Util::LargePageBuffer<std::uint32_t> before;
    // The simulation's notes, from startChangeLog to startRedoRecord.
    std::unique_ptr<Core::Operations::CellChangeLog> log;
    std::size_t loggedCellCount = 0;
    // From startRedoRecord to finishRedoRecord.
    std::unique_ptr<PendingRecords> pending;
    qint64 undoOffset;
    qint64 redoOffset;
    std::uint64_t changedCells;
};
