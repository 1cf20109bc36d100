/*
 * Shows an ordered list of process steps in a tree, lets the user edit, load and save it, and runs
 * it against the cell volume on a pool thread. Edits change processList first and then rebuild the
 * tree, so a row leads back to its step only through the position in column 0 or the id stored
 * with column 1. A run claims runInProgress, walks the list step by step, leaves its outcome in
 * processesRun, runFailure and cellVolume, and lowers the flag last. The GUI thread polls on a
 * timer and does the reporting once the flag is down.
 */
#include "UI/BatchRun/runprocessesdialog.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/BatchRun/moveto.h"
#include "UI/BatchRun/processexecutor.h"
#include "UI/BatchRun/processlistarchiver.h"
#include "UI/BatchRun/processlistdialogprompts.h"
#include "UI/BatchRun/processstepeditor.h"
#include "UI/applicationcontext.h"
#include "UI/mainwindow.h"

#include "ui_runprocessesdialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QMessageLogger>
#include <QThreadPool>
#include <QTreeWidgetItem>

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

namespace Ui {

namespace {

const char* const source = "UI/BatchRun/runprocessesdialog";

// Only a MainWindow can redraw just its central widget; any other parent is repainted whole, and a
// null one is ignored.
void repaintView(QWidget* mainWindow)
{
    if (MainWindow* window = qobject_cast<MainWindow*>(mainWindow))
        window->repaintCentralWidget();
    else if (mainWindow)
        mainWindow->repaint();
}

} // namespace

// The volume may be null, in which case the list has to begin with a Create Substrate step.
RunProcessesDialog::RunProcessesDialog(QWidget* parent,
                                       boost::shared_ptr<Model::Automaton::TotalVolume> volume,
                                       ApplicationContext* context)
    : QDialog(parent), form(new RunProcessesBaseDialog), mainWindow(parent),
      cellVolume(std::move(volume)), context(context), runInProgress(false), processesRun(0)
{
    initialize();
}

RunProcessesDialog::RunProcessesDialog(QWidget* parent, QString processListFile,
                                       ApplicationContext* context)
    : QDialog(parent), form(new RunProcessesBaseDialog), mainWindow(parent), context(context),
      runInProgress(false), fileName(std::move(processListFile)), processesRun(0)
{
    // Must precede loadList, which fills the form's tree and builds the title from baseTitle.
    initialize();
    if (!fileName.isEmpty())
        loadList(fileName);
}

RunProcessesDialog::~RunProcessesDialog()
{
    // The worker uses this dialog until it clears the flag; its Save Image
    // call needs the event loop meanwhile.
    while (isRunInProgress())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Deleted only after the wait, because the events processed there can still call
    // updateProgress, which writes to the form.
    delete form;
}

void RunProcessesDialog::initialize()
{
    // setupUi also connects the on_object_signal slots by name, which is why they have no connect
    // call here; renaming a widget or such a slot breaks the link.
    form->setupUi(this);
    // Kept without a file name, so that each later title replaces the old path instead of adding
    // to it.
    baseTitle = windowTitle();
    setWindowTitle(baseTitle + QStringLiteral(" ") + fileName);
    form->progressBar->setValue(0);
    form->progressBar->setEnabled(false);
    connect(form->treeWidget, &QTreeWidget::itemSelectionChanged, this,
            &RunProcessesDialog::selectionChanged);

    std::vector<std::pair<QString, int>> entries;
    for (const auto& entry : ProcessStepEditor::processTypeEntries())
        entries.push_back(entry);
    // Pairs sort by text first. The type travels as item data, so the order of the entries has no
    // effect on which step is added.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries)
        form->cbxProcess->addItem(entry.first, QVariant(entry.second));

    // The worker only counts finished steps; this half-second poll is what carries the count to
    // the progress bar.
    progressTimer.setInterval(500);
    connect(&progressTimer, &QTimer::timeout, this, &RunProcessesDialog::updateProgress);
}

// Rebuilds every row from processList. Clearing the tree deletes its items and the selection, so
// callers must not use an item pointer afterwards and have to select a row again themselves.
void RunProcessesDialog::refreshTree()
{
    QTreeWidget* tree = form->treeWidget;
    tree->clear();
    unsigned position = 1;
    for (const ProcessData& step : processList)
        ProcessData(step).buildTreeItem(tree, position++);
    // Relies on one top-level row per step in list order, so the row index matches the list index.
    int index = 0;
    for (const ProcessData& step : processList) {
        if (step.isExpanded())
            tree->expandItem(tree->topLevelItem(index));
        ++index;
    }
    tree->resizeColumnToContents(0);
    tree->resizeColumnToContents(1);
}

// Stores a copy at the end of the list; false means the list was left as it was.
bool RunProcessesDialog::appendStep(const ProcessData& step)
{
    if (!editable())
        return false;
    processList.push_back(step);
    refreshTree();
    return true;
}

// Maps the 1-based position shown in the tree to the step in the list, or null when the list is
// too short. The pointer refers to the list's own element, so it lasts through reordering but not
// through removal or loading.
ProcessData* RunProcessesDialog::stepAt(int position)
{
    if (processList.empty())
        return nullptr;
    // Positions below 1 count as 1: with three steps, 0 and 1 give index 0, 3 gives index 2, and 4
    // is past the end.
    const int index = std::max(position, 1) - 1;
    if (index >= static_cast<int>(processList.size()))
        return nullptr;
    return &*std::next(processList.begin(), index);
}

// Leaves the output untouched when nothing is selected, so callers must check the result.
bool RunProcessesDialog::selectedId(unsigned* id) const
{
    const QList<QTreeWidgetItem*> selected = form->treeWidget->selectedItems();
    if (selected.isEmpty())
        return false;
    *id = selected.first()->data(1, Qt::UserRole).toUInt();
    return true;
}

void RunProcessesDialog::setCurrentRow(int index)
{
    if (QTreeWidgetItem* item = form->treeWidget->topLevelItem(index))
        form->treeWidget->setCurrentItem(item);
}

// Parameter rows cannot stay selected, since the list operations work on whole steps. Clearing
// emits the signal again, but the selection is then empty and the second call does nothing.
void RunProcessesDialog::selectionChanged()
{
    const QList<QTreeWidgetItem*> selected = form->treeWidget->selectedItems();
    if (!selected.isEmpty() && selected.first()->parent())
        form->treeWidget->clearSelection();
}

void RunProcessesDialog::on_btnAddProcess_clicked()
{
    if (!editable())
        return;
    const int processType = form->cbxProcess->currentData(Qt::UserRole).toInt();
    // Empty after a cancel. appendStep asks editable() again, as the dialog ran its own event loop
    // in between.
    const std::optional<ProcessData> step = stepEditor().addProcess(processType);
    if (step)
        appendStep(*step);
}

void RunProcessesDialog::on_btnModify_clicked()
{
    const QList<QTreeWidgetItem*> selected = form->treeWidget->selectedItems();
    if (selected.isEmpty())
        return;
    on_treeWidget_itemDoubleClicked(selected.first(), 0);
}

void RunProcessesDialog::on_treeWidget_itemDoubleClicked(QTreeWidgetItem* item, int)
{
    if (!editable() || !item)
        return;
    // A parameter row stands for its step.
    int position = item->text(0).toInt();
    // Text that is no number converts to 0, so a parameter row under step 3 takes 3 from its
    // parent.
    if (position == 0 && item->parent())
        position = item->parent()->text(0).toInt();
    ProcessData* step = stepAt(position);
    if (!step || !isBatchType(step->getProcessType()))
        return;
    // The step was changed in place, so only the rows need renewing. The rebuild deletes item,
    // which must not be used after this.
    if (stepEditor().modifyProcess(*step))
        refreshTree();
}

// The repaint hook captures the window pointer by value and not this dialog; for a parent that is
// no MainWindow it does nothing.
ProcessStepEditor RunProcessesDialog::stepEditor()
{
    QWidget* window = mainWindow;
    return ProcessStepEditor(this, [window] {
        if (MainWindow* main = qobject_cast<MainWindow*>(window))
            main->repaintCentralWidget();
    });
}

void RunProcessesDialog::setExpanded(QTreeWidgetItem* item, bool expanded)
{
    const int position = item->text(0).toInt();
    // Without this check a parameter row would reach stepAt as 0 and change the first step's flag.
    // The flag is what lets refreshTree reopen the row.
    if (position == 0)
        return;
    if (ProcessData* step = stepAt(position))
        step->setExpanded(expanded);
}

void RunProcessesDialog::on_treeWidget_itemExpanded(QTreeWidgetItem* item)
{
    setExpanded(item, true);
}

void RunProcessesDialog::on_treeWidget_itemCollapsed(QTreeWidgetItem* item)
{
    setExpanded(item, false);
}

void RunProcessesDialog::on_btnRemoveProcess_clicked()
{
    if (!editable())
        return;
    // Ids are gathered before anything changes, because positions would shift with each removal.
    std::set<unsigned> ids;
    for (QTreeWidgetItem* item : form->treeWidget->selectedItems())
        ids.insert(item->data(1, Qt::UserRole).toUInt());
    processList.remove_if(
        [&ids](const ProcessData& step) { return ids.count(unsigned(step.getId())) != 0; });
    refreshTree();
}

void RunProcessesDialog::on_btnMoveUp_clicked()
{
    unsigned id = 0;
    if (!editable() || !selectedId(&id))
        return;
    const auto moving =
        std::find_if(processList.begin(), processList.end(),
                     [id](const ProcessData& s) { return unsigned(s.getId()) == id; });
    // The first step has nowhere to go, and end means the id is no longer in the list.
    if (moving == processList.end() || moving == processList.begin())
        return;
    const int index = static_cast<int>(std::distance(processList.begin(), moving));
    // Relinks the node without copying the step. In A B C, moving C puts it before B, giving A C B
    // and row 2 - 1 = 1.
    processList.splice(std::prev(moving), processList, moving);
    refreshTree();
    setCurrentRow(index - 1);
}

void RunProcessesDialog::on_btnMoveDown_clicked()
{
    unsigned id = 0;
    if (!editable() || !selectedId(&id))
        return;
    const auto moving =
        std::find_if(processList.begin(), processList.end(),
                     [id](const ProcessData& s) { return unsigned(s.getId()) == id; });
    // The test for end comes first, since std::next must not be applied to it.
    if (moving == processList.end() || std::next(moving) == processList.end())
        return;
    const int index = static_cast<int>(std::distance(processList.begin(), moving));
    // Moves the follower in front instead of the step itself: in A B C, moving A down splices B
    // before A, giving B A C with A on row 1.
    processList.splice(moving, processList, std::next(moving));
    refreshTree();
    setCurrentRow(index + 1);
}

void RunProcessesDialog::on_btnMoveTo_clicked()
{
    const QList<QTreeWidgetItem*> selected = form->treeWidget->selectedItems();
    if (!editable() || selected.isEmpty())
        return;
    const int selectedPosition = selected.first()->text(0).toInt();
    const unsigned movingId = selected.first()->data(1, Qt::UserRole).toUInt();

    UtilDialog::MoveTo dialog;
    int position = 1;
    // Offers every step but the selected one under its present number: with step 2 of 3 selected,
    // the choices are 1 and 3.
    for (const ProcessData& step : processList) {
        if (position != selectedPosition)
            dialog.addItem(QString::number(position) + QStringLiteral(" ") +
                               ProcessData::getProcessTypeName(step.getProcessType()),
                           step.getId());
        ++position;
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The run may have been started from elsewhere meanwhile.
    if (!editable())
        return;
    // Compared with step ids, not rows: the number handed to addItem for each entry was the step's
    // id.
    const unsigned targetId = static_cast<unsigned>(dialog.selectedIndex());
    const bool after = dialog.isAfter();
    if (targetId == movingId)
        return;
    const auto byId = [](unsigned id) {
        return [id](const ProcessData& step) { return unsigned(step.getId()) == id; };
    };
    // Looked up only after the dialog has closed, so the iterators belong to the list as it is
    // now.
    const auto moving = std::find_if(processList.begin(), processList.end(), byId(movingId));
    const auto target = std::find_if(processList.begin(), processList.end(), byId(targetId));
    if (moving == processList.end() || target == processList.end())
        return;
    // In A B C D, moving A after C inserts it before D, giving B C A D. A step that is already in
    // the chosen place stays there.
    processList.splice(after ? std::next(target) : target, processList, moving);
    refreshTree();
    // Splicing keeps the iterator valid, so its distance from the start is the new row.
    setCurrentRow(static_cast<int>(std::distance(processList.begin(), moving)));
}

// Dropping the file name makes the next save ask for one instead of overwriting the former file.
void RunProcessesDialog::clearList()
{
    processList.clear();
    refreshTree();
    fileName.clear();
    setWindowTitle(baseTitle);
}

void RunProcessesDialog::on_btnNewList_clicked()
{
    if (!editable() || processList.empty())
        return;
    QMessageBox box;
    box.setText(QStringLiteral("Creating a new process list."));
    box.setInformativeText(
        QStringLiteral("You will lose any unsaved changes, do you wish to continue?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // A save that was cancelled or failed keeps the list.
        if (saveList())
            clearList();
        break;
    case QMessageBox::Discard:
        clearList();
        break;
    case QMessageBox::Cancel:
        break;
    default:
        QMessageLogger(source, __LINE__, Q_FUNC_INFO).debug()
            << "Run process create new list message box returned unexpected value.";
        break;
    }
}

// True only when the file was written; on_btnNewList_clicked depends on this before it discards
// the steps.
bool RunProcessesDialog::saveList()
{
    if (fileName.isEmpty())
        return saveListAs();
    return writeListFile(fileName);
}

bool RunProcessesDialog::saveListAs()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Process List File"), fileName.isEmpty() ? QDir::homePath() : fileName,
        QStringLiteral("Process List (*.plst)"));
    if (path.isEmpty() || !writeListFile(path))
        return false;
    // Taken over only after a successful write, so a cancel or an error leaves the list tied to
    // its former file.
    fileName = path;
    setWindowTitle(baseTitle + QStringLiteral(" ") + path);
    return true;
}

bool RunProcessesDialog::writeListFile(const QString& path)
{
    ProcessListArchiver archiver(processList);
    if (archiver.writeProcessList(path))
        return true;
    QMessageBox::warning(this, QStringLiteral("Error writing to file"), archiver.getErrorMessage());
    return false;
}

void RunProcessesDialog::on_btnSaveList_clicked()
{
    saveList();
}

void RunProcessesDialog::on_btnSaveListAs_clicked()
{
    saveListAs();
}

void RunProcessesDialog::on_btnLoadList_clicked()
{
    if (!editable())
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Process List File"), QDir::homePath(),
                                     QStringLiteral("Process List (*.plst)"));
    if (!path.isEmpty())
        loadList(path);
}

bool RunProcessesDialog::loadList(QString path)
{
    if (!editable())
        return false;
    // Read into a separate list, so a failed read leaves the current steps, file name and title
    // unchanged.
    std::list<ProcessData> loaded;
    ProcessListDialogPrompts prompts;
    ProcessListArchiver archiver({}, nullptr, &prompts);
    const bool ok = archiver.readProcessList(path, loaded);
    // What the read could not settle goes to the console, where it stays
    // readable while the list is worked on.
    for (const QString& warning : archiver.getWarnings())
        printToConsole(warning);
    if (!ok) {
        printToConsole(archiver.getErrorMessage());
        return false;
    }
    // Missing mask files are reported but do not stop the list from loading.
    for (const QString& missing : ProcessListArchiver::missingMaskFiles(loaded))
        printToConsole(missing);
    // The former steps end up in the local list and are destroyed on return, along with any
    // pointer obtained from stepAt.
    processList.swap(loaded);
    refreshTree();
    fileName = path;
    setWindowTitle(baseTitle + QStringLiteral(" ") + path);
    return true;
}

void RunProcessesDialog::printToConsole(const QString& text)
{
    if (context)
        context->getConsoleInput()->printMessage(text.toStdString());
}

void RunProcessesDialog::on_btnRun_clicked()
{
    form->progressBar->setValue(0);
    form->progressBar->setEnabled(true);
    form->progressBar->setMinimum(0);
    form->progressBar->setMaximum(static_cast<int>(processList.size()));
    bool idle = false;
    // Only the call that turns the flag from false to true goes on, so a second click cannot queue
    // another run. The flag is up before the job is queued, leaving no gap in which the run is
    // pending but unmarked.
    if (!runInProgress.compare_exchange_strong(idle, true, std::memory_order_acq_rel))
        return;
    progressTimer.start();
    // The job holds a bare this pointer, which is why the destructor waits for the flag.
    QThreadPool::globalInstance()->start([this]() { runProcessList(); });
}

// Runs on the pool thread, directly over processList rather than a copy, and stops at the first
// step that fails. Stopping for want of a volume sets no runFailure, so updateProgress falls back
// to its general message.
void RunProcessesDialog::runProcessList()
{
    processesRun.store(0);
    runFailure.clear();
    int position = 0;
    for (const ProcessData& step : processList) {
        ++position;
        // Only the worker changes cellVolume while the run lasts.
        if (!cellVolume && step.getProcessType() != BatchTypes::CreateSubstrate)
            break;
        ProcessExecutor executor(&step, cellVolume, this, context);
        const int result = executor.run();
        // The reason is chosen from the most specific: an unknown type, then the executor's own
        // refusal text, then the general message for the result code.
        if (result != ProcessExecutor::Success) {
            // Told on the console once the run has ended.
            const QString why =
                result == ProcessExecutor::UnknownProcess
                    ? QStringLiteral("its process type %1 is unknown.").arg(step.getProcessType())
                : !executor.getRefusal().isEmpty() ? executor.getRefusal() + QStringLiteral(".")
                                                   : ProcessExecutor::getResultMessage(result);
            runFailure = QStringLiteral("Batch run stopped at step %1 (%2): %3")
                             .arg(position)
                             .arg(ProcessData::getProcessTypeName(step.getProcessType()))
                             .arg(why);
            QMessageLogger(source, __LINE__, Q_FUNC_INFO).debug().noquote()
                << QStringLiteral("Could not run process ") +
                       ProcessData::getProcessTypeName(step.getProcessType()) +
                       QStringLiteral(" : ") + ProcessExecutor::getResultMessage(result);
            break;
        }
        // Counts completed steps only: if step 3 of 5 fails, the count stays at 2 while the
        // message names step 3.
        processesRun.fetch_add(1);
    }
    // Must remain the last access to this dialog: from here on the GUI thread may read the
    // results, start another run or finish the destructor.
    runInProgress.store(false, std::memory_order_release);
}

void RunProcessesDialog::updateProgress()
{
    form->progressBar->setValue(processesRun.load());
    if (isRunInProgress()) {
        progressTimer.start();
        return;
    }
    // Stopped before the message box below, whose event loop would otherwise let the timer call
    // this method again.
    progressTimer.stop();
    if (!runFailure.isEmpty())
        printToConsole(runFailure);
    if (cellVolume) {
        cellVolume->getPainter()->update();
        repaintView(mainWindow);
    } else {
        // A Create Substrate step that failed says why instead.
        QMessageBox::critical(this, QStringLiteral("Missing Cell Volume"),
                              !runFailure.isEmpty()
                                  ? runFailure
                                  : QStringLiteral("No cell volume was selected and a cell volume "
                                                   "was not created. The cell volume must be "
                                                   "created before any other process."),
                              QMessageBox::Ok);
        processesRun.store(0);
    }
    // Read a second time because the worker may finish a step between the first read and the flag
    // check: the bar could show 4 although all 5 are done. Without a volume it returns to 0.
    form->progressBar->setValue(processesRun.load());
}

// An empty file name asks for a redraw only and succeeds; otherwise the result is that of the
// screenshot, and false when the parent is no MainWindow.
bool RunProcessesDialog::updateGeometry(QString filename)
{
    if (cellVolume)
        cellVolume->getPainter()->update();
    repaintView(mainWindow);
    if (filename.isEmpty())
        return true;
    MainWindow* window = qobject_cast<MainWindow*>(mainWindow);
    return window && window->writeScreenshot(filename);
}

void RunProcessesDialog::setCellVolume(
    const boost::shared_ptr<Model::Automaton::TotalVolume>& volume)
{
    // A null volume is ignored, so the present one is never dropped this way.
    if (!volume)
        return;
    cellVolume = volume;
    context->getDocument()->addObject(volume);
}

// Sets the mask on the volume itself, not on a copy, so it stays there until it is replaced; hence
// the editable() check.
void RunProcessesDialog::showTopMaskPreview(const std::vector<bool>& mask, int width, int height)
{
    if (!editable() || !cellVolume)
        return;
    cellVolume->setTopMask(mask, width, height);
    repaintView(mainWindow);
}

void RunProcessesDialog::showBottomMaskPreview(const std::vector<bool>& mask, int width, int height)
{
    if (!editable() || !cellVolume)
        return;
    cellVolume->setBottomMask(mask, width, height);
    repaintView(mainWindow);
}

// std::vector<bool> need not store its elements as bytes, so they are converted one at a time in
// order: true, false, true becomes 1, 0, 1. Width and height are not included.
ProcessData::ByteVector RunProcessesDialog::maskToBytes(const std::vector<bool>& mask)
{
    ProcessData::ByteVector bytes;
    bytes.reserve(mask.size());
    for (bool bit : mask)
        bytes.push_back(bit ? 1 : 0);
    return bytes;
}

void RunProcessesDialog::on_btnClose_clicked()
{
    if (editable())
        reject();
}

// Escape arrives here without passing the Close button, so the check is needed in both places.
void RunProcessesDialog::reject()
{
    if (editable())
        QDialog::reject();
}

// Handles closing from the window frame; ignoring the event keeps the dialog open.
void RunProcessesDialog::closeEvent(QCloseEvent* event)
{
    if (editable())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace Ui
