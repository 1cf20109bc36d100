#pragma once

#include "UI/BatchRun/processdata.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Ui {

class RunProcessesDialog;
struct BatchStepType;

// One add or modify of a step: writes keys into the new step (created at
// the first write, so a cancelled add takes no id) or into the given one.
class BatchStepEdit
{
public:
    BatchStepEdit(int processType, ProcessData* target);
    // The step's parameters when modifying, for the dialog's loadParameters.
    const std::map<QString, QVariant>* prefill() const { return target ? &parameters : nullptr; }
    // Sets a key of the type's description, in its value type and, on a new
    // step, with its visibility (or the one given).
    void set(const QString& key, const QVariant& value);
    void set(const QString& key, const QVariant& value, bool visible);
    // The three keys of a material: id, name and colour (alpha 255).
    void setMaterial(const QString& base, unsigned id);
    std::optional<ProcessData> takeAdded() { return std::move(added); }

private:
    int processType;
    const BatchStepType* description;
    ProcessData* target;
    std::map<QString, QVariant> parameters;
    std::optional<ProcessData> added;
};

// ProcessStepEditor: adds and modifies the steps of a process list through
// the options dialog of each step type. Adding runs the dialog with its own
// defaults and, once it is accepted, builds a new step with every key of
// its type, its value and its visibility; modifying pre-fills the dialog
// from the step's parameters and writes the values back in place, leaving
// the id, the visibility entries and the expanded flag alone. A cancelled
// dialog changes nothing. Each batch type's dialog is one hook in the table
// of processstepeditor.cpp; the keys it writes are the type's description
// (batchsteptypes.h).
class ProcessStepEditor
{
public:
    // The dialogs that take a parent get the batch-run window; the
    // photolithography masks are previewed on its volume, and repaintView
    // (which may be empty) redraws the main window's view once they are
    // taken off.
    ProcessStepEditor(RunProcessesDialog* batchDialog, std::function<void()> repaintView);

    // The new step, or nothing when the dialog was cancelled or the type is
    // no batch type.
    std::optional<ProcessData> addProcess(int processType);
    // True when the dialog was accepted and the step changed.
    bool modifyProcess(ProcessData& step);

    // "On Top", "On Bottom", "On Top and Bottom", or empty, for the
    // deposit-on number of a PVD step.
    static QString depositOnText(const int& depositOn);

    // The entries of the batch window's type combo: text and batch type.
    static std::vector<std::pair<QString, int>> processTypeEntries();

private:
    bool edit(BatchStepEdit& edit, int processType);

    RunProcessesDialog* batchDialog;
    std::function<void()> repaintView;
};

} // namespace Ui
