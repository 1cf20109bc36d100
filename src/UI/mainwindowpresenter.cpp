/*
 * Sets up one window's services and carries out what its menus and keys ask, mostly by calls on
 * the application context. The constructor hangs an observer on each history stack, so a change
 * there comes back through undoStackChanged or redoStackChanged as a new menu text. The methods
 * newDocument, manageMaterials and cancelPressed end with notifyUpdate, which reaches the view
 * through the observer that createUpdateObserver installs. Dialogs run modally inside the method
 * that opens them, and both catalogue dialogs store their data only after the user accepts.
 */
#include "UI/mainwindowpresenter.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/cataloguefile.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "Model/document.h"
#include "Model/object.h"
#include "UI/BatchRun/runprocessesdialog.h"
#include "UI/Observers/undoredoobserver.h"
#include "UI/Observers/updateobserver.h"
#include "UI/editcompatiblematerialsdialog.h"
#include "UI/mainwindow.h"
#include "UI/managematerialsdialog.h"
#include "UI/operationfactory.h"
#include "UI/startup.h"

#include <QGLWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

namespace Ui {

// The console window takes its input object from the context, so the context has to be declared
// before it in the class. The console is a member and also a child widget of the main window; it
// must therefore be destroyed before that parent, which would otherwise try to delete it.
MainWindowPresenter::MainWindowPresenter(QWidget* mainWindow)
    : QObject(nullptr), mainWindow(mainWindow),
      consoleWindow(mainWindow, Qt::Tool, context.getConsoleInput())
{
    // Measured from the available area's edges taken at zero.
    const QScreen* screen = mainWindow ? mainWindow->screen() : nullptr;
    // Without a window or screen this is an empty rectangle, so no null pointer is followed. With
    // 1920 pixels available and a console 400 wide, x becomes 0.9 * 1520 = 1368, near the right
    // edge but not against it.
    const QRect available = screen ? screen->availableGeometry() : QRect();
    consoleWindow.move(static_cast<int>(0.9 * (available.width() - consoleWindow.width())),
                       static_cast<int>(0.9 * (available.height() - consoleWindow.height())));
    consoleWindow.show();

    // What start-up did to the catalogue files goes to the first console.
    initialiseProcessState();
    for (const QString& message : Model::Materials::CatalogueFile::takeStartupMessages())
        context.getConsoleInput()->printMessage(message.toStdString());

    // The local pointer ends with the constructor, so the observer and its connection live on only
    // through the history that receives it.
    boost::shared_ptr<Observers::UndoRedoObserver> undoObserver(new Observers::UndoRedoObserver);
    context.getOperationHistory()->addUndoObserver(undoObserver);
    connect(undoObserver.get(), &Observers::UndoRedoObserver::stackChanged, this,
            &MainWindowPresenter::undoStackChanged);

    boost::shared_ptr<Observers::UndoRedoObserver> redoObserver(new Observers::UndoRedoObserver);
    context.getOperationHistory()->addRedoObserver(redoObserver);
    connect(redoObserver.get(), &Observers::UndoRedoObserver::stackChanged, this,
            &MainWindowPresenter::redoStackChanged);

    // The factory is given this presenter, so it is made last, when the context, the console and
    // both history observers are in place.
    context.setOperationFactory(boost::shared_ptr<OperationFactory>(new OperationFactory(this)));
}

// Members go in reverse order: the console first, then the context whose input object it was
// given.
MainWindowPresenter::~MainWindowPresenter() = default;

bool MainWindowPresenter::undo()
{
    return context.getOperationHistory()->undo();
}

bool MainWindowPresenter::redo()
{
    return context.getOperationHistory()->redo();
}

void MainWindowPresenter::setSelectionMode(bool on)
{
    // Asking for the mode that is already on stops here and does not reach the setter.
    SelectionManager* selection = context.getSelectionManager();
    if (selection->getSelectionMode() != on)
        selection->setSelectionMode(on);
}

void MainWindowPresenter::showConsole(bool show)
{
    consoleWindow.setVisible(show);
}

// Every call adds one more observer, so it belongs to the installation of a view, not to each
// repaint. If the central widget is no QGLWidget, the observer is still registered but leads
// nowhere. The view is also the context object of the connection, which ends with it, so the
// lambda cannot run on a deleted view.
void MainWindowPresenter::createUpdateObserver()
{
    boost::shared_ptr<Observers::UpdateObserver> observer(new Observers::UpdateObserver);
    context.getUpdateObservers()->push_back(observer);
    auto* window = qobject_cast<QMainWindow*>(mainWindow);
    // Each notification asks the view for a repaint, which is drawn when the
    // event loop next runs: the notifications of one turn (a step notifies
    // before and after its closing line) then cost one frame, not one each.
    if (auto* view = window ? qobject_cast<QGLWidget*>(window->centralWidget()) : nullptr)
        connect(observer.get(), &Observers::UpdateObserver::updateGL, view,
                [view]() { view->update(); });
}

// The name is read from the history again at each change. A main window of another class is passed
// over without an error.
void MainWindowPresenter::undoStackChanged()
{
    if (auto* window = qobject_cast<MainWindow*>(mainWindow))
        window->setUndoText(QString::fromStdString(context.getOperationHistory()->getUndoName()));
}

void MainWindowPresenter::redoStackChanged()
{
    if (auto* window = qobject_cast<MainWindow*>(mainWindow))
        window->setRedoText(QString::fromStdString(context.getOperationHistory()->getRedoName()));
}

void MainWindowPresenter::operationActivated(QString operationId)
{
    // The id arrives as decimal text: "12" activates 12, while text that is no unsigned number,
    // such as "12a" or "-1", is passed on as 0.
    bool ok = false;
    unsigned factoryId = operationId.toUInt(&ok, 10);
    if (!ok)
        factoryId = 0;
    context.activateOperation(factoryId);
}

void MainWindowPresenter::enterPressed()
{
    consoleWindow.enterPressed();
}

void MainWindowPresenter::cancelPressed()
{
    context.cancelCurrentOperation();
    context.getSelectionManager()->clearSelection();
    context.notifyUpdate(context.getUpdateObservers());
}

void MainWindowPresenter::newDocument()
{
    // Cancel is the default button, and Escape chooses it too, so a careless key press keeps the
    // document.
    const QMessageBox::StandardButton answer = QMessageBox::information(
        mainWindow, "Create new document", "This will erase all data. Continue?",
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    // The running operation, selection, history, console input and pending requests are emptied
    // before the document, so that none of them is left to work on objects being removed. The
    // notification comes last, so views redraw the emptied state.
    context.cancelCurrentOperation();
    context.getSelectionManager()->clearSelection();
    context.getOperationHistory()->clearHistory();
    context.getConsoleInput()->reset();
    context.getInteractionState()->clearRequests();
    context.getDocument()->clear();
    context.getVolumeOperationRegistry()->clear();
    context.notifyUpdate(context.getUpdateObservers());
}

void MainWindowPresenter::manageMaterials()
{
    // The dialog has no parent to delete it; the unique_ptr frees it on both ways out.
    const std::unique_ptr<ManageMaterialsDialog> dialog(new ManageMaterialsDialog(nullptr));
    if (dialog->exec() != QDialog::Accepted)
        return;
    const boost::shared_ptr<Model::Materials::MaterialFactory> catalogue =
        Model::Materials::MaterialFactory::getInstance();
    // Every row is handed to the catalogue, changed or not, and the catalogue is saved once after
    // the last one.
    const std::vector<Model::Materials::Material> materials = dialog->getMaterials();
    for (const Model::Materials::Material& material : materials)
        catalogue->addMaterial(material);
    catalogue->saveMaterials();
    // Painters keep the colours of their last rebuild, and a colour that
    // turns translucent moves its faces to another list.
    for (const boost::shared_ptr<Model::Object>& object : context.getDocument()->getObjects())
        if (auto volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object))
            volume->getPainter()->update();
    // This follows the painter updates, so the repaint already uses the new colours.
    context.getSelectionManager()->clearSelection();
    context.notifyUpdate(context.getUpdateObservers());
}

void MainWindowPresenter::editCompatibleMaterials()
{
    const std::unique_ptr<EditCompatibleMaterialsDialog> dialog(
        new EditCompatibleMaterialsDialog(nullptr));
    if (dialog->exec() != QDialog::Accepted)
        return;
    const boost::shared_ptr<Model::Process::ProcessFactory> catalogue =
        Model::Process::ProcessFactory::getInstance();
    // As with materials, all processes are added first and then saved together; a cancelled dialog
    // touches neither the catalogue nor its file.
    for (const Model::Process::Process& process : dialog->getProcesses())
        catalogue->addProcess(process);
    catalogue->saveProcesses();
}

void MainWindowPresenter::runProcesses(QString processListFile)
{
    // An empty file name opens the dialog without a list, and the typed null pointer picks the
    // constructor that takes a volume. The dialog is freed on return, which also takes it off its
    // parent's list of children, so it is not deleted twice.
    std::unique_ptr<RunProcessesDialog> dialog;
    if (processListFile.isEmpty())
        dialog.reset(new RunProcessesDialog(
            mainWindow, boost::shared_ptr<Model::Automaton::TotalVolume>(), &context));
    else
        dialog.reset(new RunProcessesDialog(mainWindow, processListFile, &context));
    dialog->exec();
}

} // namespace Ui
