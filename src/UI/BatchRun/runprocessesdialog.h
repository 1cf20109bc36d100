#pragma once

#include "UI/BatchRun/batchrunhost.h"
#include "UI/BatchRun/processdata.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <list>
#include <vector>

class ApplicationContext;
class QCloseEvent;
class QTreeWidgetItem;

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Ui {

class RunProcessesBaseDialog;
class ProcessStepEditor;

// RunProcessesDialog: the "Batch Run" window. It holds one process list,
// shows it as a tree (a row per step, a child per shown parameter), lets the
// user remove and reorder steps, and runs the whole list on one cell volume
// in one task on the global thread pool while a 500 ms timer shows the
// progress. While a run is in progress the worker reads the list, its steps
// and the volume, so everything that would change them is refused, and so
// is closing the window.
class RunProcessesDialog : public QDialog, public BatchRunHost
{
    Q_OBJECT

public:
    RunProcessesDialog(QWidget* parent, boost::shared_ptr<Model::Automaton::TotalVolume> volume,
                       ApplicationContext* context);
    // Loads the process-list file (when the name is not empty).
    RunProcessesDialog(QWidget* parent, QString processListFile, ApplicationContext* context);
    ~RunProcessesDialog() override;

    // The worker body of a run.
    void runProcessList();
    void refreshTree();
    // Makes a non-empty volume the run's volume and adds it to the document;
    // called by the Create Substrate step on the worker.
    void setCellVolume(const boost::shared_ptr<Model::Automaton::TotalVolume>& volume) override;
    // Put the photolithography dialog's masks on the volume as previews;
    // refused while a run is in progress.
    void showTopMaskPreview(const std::vector<bool>& mask, int width, int height);
    void showBottomMaskPreview(const std::vector<bool>& mask, int width, int height);
    static ProcessData::ByteVector maskToBytes(const std::vector<bool>& mask);
    // Replaces the list by the file's when it can be read.
    bool loadList(QString path);
    void clearList();

    // Appends a step at the end of the list; refused (false) while a run
    // is in progress.
    bool appendStep(const ProcessData& step);
    // The list, the run's volume and the file; the volume is the worker's
    // while a run is in progress.
    const std::list<ProcessData>& getProcessList() const { return processList; }
    boost::shared_ptr<Model::Automaton::TotalVolume> getCellVolume() const { return cellVolume; }
    QString getFileName() const { return fileName; }
    bool isRunInProgress() const { return runInProgress.load(std::memory_order_acquire); }
    int getProcessesRun() const { return processesRun.load(); }
    // Whether the window still polls the run: until the first poll after
    // the run's end has redrawn the view or reported a missing volume.
    bool isPollingProgress() const { return progressTimer.isActive(); }

public slots:
    void on_btnAddProcess_clicked();
    void on_btnClose_clicked();
    void on_btnRun_clicked();
    void on_btnRemoveProcess_clicked();
    void on_btnMoveUp_clicked();
    void on_btnMoveDown_clicked();
    void on_btnSaveList_clicked();
    void on_btnSaveListAs_clicked();
    void on_btnLoadList_clicked();
    void on_btnNewList_clicked();
    void on_btnModify_clicked();
    void on_btnMoveTo_clicked();
    void on_treeWidget_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on_treeWidget_itemExpanded(QTreeWidgetItem* item);
    void on_treeWidget_itemCollapsed(QTreeWidgetItem* item);
    void selectionChanged();
    void updateProgress();
    // Rebuilds the volume's drawing, repaints the view and, for a name that
    // is not empty, saves a screenshot to it. False when the file was not
    // written. Called by the Save Image step through a blocking queued call.
    bool updateGeometry(QString filename) override;
    // Escape: refused while a run is in progress.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void initialize();
    // Saves to the list's file, or asks for one; true when it was written.
    bool saveList();
    bool saveListAs();
    bool writeListFile(const QString& path);
    void printToConsole(const QString& text);
    // The step at a 1-based position (0 counts as 1); null when none.
    ProcessData* stepAt(int position);
    // The step editor, with the main window's view to repaint.
    ProcessStepEditor stepEditor();
    // The id of the first selected row; false when nothing is selected.
    bool selectedId(unsigned* id) const;
    void setCurrentRow(int index);
    void setExpanded(QTreeWidgetItem* item, bool expanded);
    bool editable() const { return !isRunInProgress(); }

    RunProcessesBaseDialog* form;
    QWidget* mainWindow;
    boost::shared_ptr<Model::Automaton::TotalVolume> cellVolume;
    ApplicationContext* context;
    std::atomic<bool> runInProgress;
    QTimer progressTimer;
    QString fileName;
    QString baseTitle;
    std::atomic<int> processesRun;
    // Why the last run stopped early: written by the worker before it marks
    // the run as ended, read on the GUI thread after.
    QString runFailure;
    std::list<ProcessData> processList;
};

} // namespace Ui
