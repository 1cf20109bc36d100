/*
 * Wires the main window together: the constructor builds the form and the 3-D view, routes menu
 * actions through two mappers, one to the presenter by operation id and one to setView by name,
 * and links the view's signals to status bar messages. Display toggles and the view dialog change
 * the GLWidget directly, while document work such as undo, materials and process lists goes to the
 * presenter. The view is not stored in a member here but looked up as the central widget.
 * Screenshots draw the scene afresh and read it back before the file is written.
 */
#include "UI/mainwindow.h"

#include "Core/Operations/factoryids.h"
#include "UI/Observers/selectionmodeobserver.h"
#include "UI/aboutwindow.h"
#include "UI/changecolorsdialog.h"
#include "UI/changegridspacingdialog.h"
#include "UI/glwidget.h"
#include "UI/viewproperties.h"
#include "Util/writabletarget.h"
#include "ui_mainwindow.h"

#include <GL/gl.h>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QImage>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>
#include <boost/shared_ptr.hpp>

#include <algorithm>

namespace Ui {

namespace {

// The folder and name the screenshot dialog proposes: the last screenshot
// saved by any main window, the home directory before the first.
QDir& rememberedScreenshotPath()
{
    // Returned by reference so that writeScreenshot can replace the value for all main windows at
    // once.
    static QDir path(QDir::homePath());
    return path;
}

QString number(float value)
{
    // Six significant digits: 0.5 prints as 0.5 and 1234567 as 1.23457e+06.
    return QString::number(value, 'g', 6);
}

float element(const std::vector<float>& values, std::size_t index)
{
    // A vector shorter than expected shows zeros in the status bar instead of being read past its
    // end.
    return index < values.size() ? values[index] : 0.0f;
}

// In milliseconds, so a status message disappears after five seconds.
const int statusTimeout = 5000;

} // namespace

// The presenter receives the window pointer before the constructor body runs, when setupUi has not
// yet created any of the form's widgets.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), form(new MainWindowForm), presenter(this),
      enterShortcut(new QShortcut(this)), returnShortcut(new QShortcut(this)),
      escapeShortcut(new QShortcut(this))
{
    form->setupUi(this);

    // setCentralWidget makes the window the owner of the view, so the destructor does not delete
    // it, and view() finds it there later.
    GLWidget* glView = new GLWidget(this, presenter);
    setCentralWidget(glView);
    // The view's signals are connected further down, so this starting rotation puts no message in
    // the status bar.
    glView->setRotation(-60, 0, 30);

    presenter.createUpdateObserver();
    createActionMappings();
    connect(&operationMapper, &OperationMapper::activated, &presenter,
            &MainWindowPresenter::operationActivated);
    connect(&viewMapper, &OperationMapper::activated, this, &MainWindow::setView);

    // Qt reports the keypad's Enter and the main Return key as different keys, so each needs its
    // own shortcut to reach the same slot.
    enterShortcut->setKey(QKeySequence(Qt::Key_Enter));
    connect(enterShortcut, &QShortcut::activated, &presenter, &MainWindowPresenter::enterPressed);
    returnShortcut->setKey(QKeySequence(Qt::Key_Return));
    connect(returnShortcut, &QShortcut::activated, &presenter, &MainWindowPresenter::enterPressed);
    escapeShortcut->setKey(QKeySequence(Qt::Key_Escape));
    connect(escapeShortcut, &QShortcut::activated, &presenter, &MainWindowPresenter::cancelPressed);

    presenter.getSelectionManager()->addObserver(
        boost::shared_ptr<Observers::SelectionModeObserver>(new Observers::SelectionModeObserver(
            form->actionSelect, presenter.getSelectionManager())));

    // Because closing deletes the window, it must be created with new, and a pointer to it must
    // not be used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);

    connect(glView, &GLWidget::axisPositionChanged, this,
            &MainWindow::changeAxisPositionValue_staturBar);
    connect(glView, &GLWidget::viewPositionChanged, this,
            &MainWindow::changeViewPostionValue_statusBar);
    connect(glView, &GLWidget::rotationChanged, this, &MainWindow::changeRotationValue_statusBar);
    connect(glView, &GLWidget::zoomChanged, this, &MainWindow::changeZoomValue_statusBar);
    connect(glView, &GLWidget::lampPositionChanged, this,
            &MainWindow::changeLampPosition_statusBar);
}

MainWindow::~MainWindow()
{
    // The shortcuts are also children of this window. Deleting them here takes them off its child
    // list, so the base class does not delete them a second time.
    delete form;
    delete escapeShortcut;
    delete returnShortcut;
    delete enterShortcut;
}

GLWidget* MainWindow::view() const
{
    // Callers dereference the result at once, so the central widget must remain the GLWidget set
    // in the constructor.
    return qobject_cast<GLWidget*>(centralWidget());
}

QImage MainWindow::grabView()
{
    // Some drivers (Mesa under a virtual X server among them) hand back an
    // empty front buffer, so the view draws its scene once more and the
    // picture is read from the back buffer, which the swap copies to the
    // screen and leaves in place.
    GLWidget* glView = view();
    // updateGL paints before it returns, whereas update would merely queue a repaint and the read
    // below could come too early.
    glView->updateGL();
    // glReadBuffer acts on whichever context is current. With several views open, that could be
    // another view's unless this one is bound first.
    if (glView->makeViewCurrent())
        glReadBuffer(GL_BACK);
    // The false argument leaves the alpha channel out of the picture.
    return glView->grabFrameBuffer(false);
}

void MainWindow::setUndoText(QString name)
{
    // An empty name disables the action and leaves the bare prefix as its text; the name Move
    // gives "Undo Move".
    static const QString prefix("Undo ");
    form->actionUndo->setEnabled(!name.isEmpty());
    form->actionUndo->setText(prefix + name);
}

void MainWindow::setRedoText(QString name)
{
    static const QString prefix("Redo ");
    form->actionRedo->setEnabled(!name.isEmpty());
    form->actionRedo->setText(prefix + name);
}

void MainWindow::createActionMappings()
{
    namespace FactoryIds = Core::Operations::FactoryIds;
    // Each row ties a menu action to the operation id that the mapper hands to operationActivated.
    // The action pointers are copied while the table is built, so setupUi must have run before.
    const struct
    {
        QAction* action;
        unsigned factoryId;
    } operations[] = {
        {form->actionCopy, FactoryIds::Copy},
        {form->actionCreate_Substrate, FactoryIds::CreateSubstrate},
        {form->actionIon_Implantation, FactoryIds::IonImplantation},
        {form->actionDelete, FactoryIds::Delete},
        {form->actionChange_Viewing_Options, FactoryIds::ChangeViewingOptions},
        {form->actionMove, FactoryIds::Move},
        {form->actionModel_Extraction, FactoryIds::ModelExtraction},
        {form->actionExtract_Film, FactoryIds::ExtractFilm},
        {form->actionSave, FactoryIds::Save},
        {form->actionSave_as, FactoryIds::SaveAs},
        {form->actionOpen, FactoryIds::Open},
        {form->actionGlue_Substrate, FactoryIds::GlueSubstrate},
        {form->actionCVD, FactoryIds::Cvd},
        {form->actionIsotropic_Film_Etching, FactoryIds::IsotropicFilmEtching},
        {form->actionIsotropic_Deposition, FactoryIds::IsotropicDeposition},
        {form->actionElectrodeposition, FactoryIds::Electrodeposition},
        {form->actionCut_Cell_Volume, FactoryIds::CutCellVolume},
        {form->actionDoping, FactoryIds::Doping},
        {form->actionMoore_Deposition, FactoryIds::MooreDeposition},
        {form->actionMoore_Etching, FactoryIds::MooreEtching},
        {form->actionPhotolithography, FactoryIds::Photolithography},
        {form->actionBCA_Wet_Etching, FactoryIds::BcaWetEtching},
        {form->actionPlanarization, FactoryIds::Planarization},
        {form->actionSpin_Coating, FactoryIds::SpinCoating},
        {form->actionSi_Oxidation, FactoryIds::SiOxidation},
        {form->actionPVD, FactoryIds::Pvd},
        {form->actionSimple_RIE, FactoryIds::SimpleRie},
        {form->actionContinuous_Wet_Etching, FactoryIds::ContinuousWetEtching},
        {form->actionAnisotropic_Deposition, FactoryIds::AnisotropicDeposition},
        {form->actionAnisotropic_Etching, FactoryIds::AnisotropicEtching},
        {form->actionMasked_Volume_Cut, FactoryIds::MaskedVolumeCut},
        {form->actionRemove_Masked_Cuts, FactoryIds::RemoveMaskedCuts},
        {form->actionRandom_Walk_Doping, FactoryIds::RandomWalkDoping},
        {form->actionExport_Data, FactoryIds::ExportData},
        {form->actionBatch_Run, FactoryIds::BatchRun},
    };
    for (const auto& entry : operations)
        operationMapper.addMapping(entry.action, entry.factoryId);

    // These names are the keys that setView compares with its presets, so a spelling changed here
    // must be changed there too. "manual" has no preset.
    const struct
    {
        QAction* action;
        const char* name;
    } views[] = {
        {form->actionFront_View, "front"},   {form->actionBack_view, "back"},
        {form->actionTop_View, "top"},       {form->actionBottom_View, "bottom"},
        {form->actionLeft_View, "left"},     {form->actionRight_View, "right"},
        {form->actionManual_View, "manual"},
    };
    for (const auto& entry : views)
        viewMapper.addMapping(entry.action, QString(entry.name));
}

// Fills a modal dialog with the view's present values and writes them back after it is accepted;
// on cancel the write-back is skipped as a whole. Set View opens page 0 and Set Lighting page 1,
// and a higher page number returns without a dialog.
void MainWindow::showViewProperties(unsigned page)
{
    if (page > 1)
        return;
    GLWidget* glView = view();
    ViewCamera& camera = glView->getCamera();
    LightSet& lamps = glView->getLightSet();
    const unsigned lampCount = lamps.getLampCount();
    const int active = lamps.getActiveLamp();

    // An active lamp of 0 means none, but lamps are numbered from 1, so the dialog is then given
    // lamp 1.
    ViewProperties dialog(this, lampCount, active == 0 ? 1u : unsigned(active), page);
    dialog.setViewPosition(camera.getViewPosition());
    dialog.setAxisPosition(camera.getAxisPosition());
    dialog.setRotation(camera.getRotation());
    // getZoom gives the reciprocal of the zoom factor, the same scale that setZoom takes below: a
    // factor of 2 is passed to the dialog as 0.5.
    dialog.setZoom(float(glView->getZoom()));
    for (unsigned lamp = 1; lamp <= lampCount; ++lamp)
        dialog.setLamp(lamp, lamps.getRadius(lamp), lamps.getTheta(lamp), lamps.getPhi(lamp),
                       lamps.isEnabled(lamp));
    if (dialog.exec() != QDialog::Accepted)
        return;

    camera.setViewPosition(dialog.getViewPosition());
    camera.setAxisPosition(dialog.getAxisPosition());
    camera.setRotationVector(dialog.getRotation());
    glView->setZoom(dialog.getZoom());
    const unsigned count = std::min(dialog.getLampCount(), LightSet::maximumLampCount);
    // The count must be set before the lamp values, because the LightSet setters refuse lamps
    // beyond it. Going from two lamps to four, the values of lamps 3 and 4 would otherwise be
    // dropped.
    lamps.setLampCount(count);
    // Mouse and key L act on the active lamp, which must stay one of the
    // lamps the view now has.
    const int newActive = count == 0 ? 0 : std::max(1, std::min(active, int(count)));
    // With three lamps left, an active lamp 5 becomes 3, and 0 becomes 1; with no lamps left the
    // result is 0.
    lamps.setActiveLamp(newActive);
    for (unsigned lamp = 1; lamp <= count; ++lamp) {
        // Both setters recompute the position and upload it themselves, so no separate upload is
        // needed after the loop.
        lamps.setAngles(lamp, dialog.getLampTheta(lamp), dialog.getLampPhi(lamp));
        lamps.setRadius(lamp, dialog.getLampRadius(lamp));
        if (dialog.isLampEnabled(lamp))
            lamps.enableLamp(lamp);
        else
            lamps.disableLamp(lamp);
    }
}

void MainWindow::showConsole(bool show)
{
    presenter.showConsole(show);
}

void MainWindow::undoOperation()
{
    presenter.undo();
    // update queues the repaint, which happens once control is back in the event loop.
    centralWidget()->update();
}

void MainWindow::redoOperation()
{
    presenter.redo();
    centralWidget()->update();
}

void MainWindow::selectionToggled(bool checked)
{
    presenter.setSelectionMode(checked);
}

void MainWindow::lightingToggled(bool checked)
{
    // The setter just stores a flag that painting reads later, so the redraw has to be asked for
    // here. The object, edge, grid and snap toggles follow the same pattern.
    view()->setLighting(checked);
    view()->updateGL();
}

void MainWindow::renderObjectsToggled(bool checked)
{
    view()->setRenderObjects(checked);
    view()->updateGL();
}

void MainWindow::renderObjectEdgesToggled(bool checked)
{
    view()->setRenderObjectEdges(checked);
    view()->updateGL();
}

// Turns the scene to a named preset of X, Y and Z angles in degrees: "left" becomes
// setRotation(-90, 0, 90). A name that matches no row, such as "manual", leaves the rotation as it
// is.
void MainWindow::setView(QString viewAngle)
{
    const struct
    {
        const char* name;
        double x, y, z;
    } presets[] = {
        {"front", -90, 0, 0},   {"back", -90, 0, 180}, {"left", -90, 0, 90},
        {"right", -90, 0, -90}, {"top", 0, 0, 0},      {"bottom", 180, 0, 0},
    };
    for (const auto& preset : presets) {
        if (viewAngle == QLatin1String(preset.name)) {
            view()->setRotation(preset.x, preset.y, preset.z);
            return;
        }
    }
}

void MainWindow::renderGridToggled(bool checked)
{
    view()->setRenderGrid(checked);
    view()->updateGL();
}

void MainWindow::snapToGridToggled(bool checked)
{
    view()->setSnapToGrid(checked);
    view()->updateGL();
}

void MainWindow::changeGridSpacing()
{
    Input::ChangeGridSpacingDialog dialog(this, view()->getGrid().getSpacing());
    if (dialog.exec() != QDialog::Accepted)
        return;
    Grid& grid = view()->getGrid();
    // On a 600-unit grid, a spacing of 1 gives the factor 600 / 1 / 100 = 6, so lines are drawn
    // every 6 units and the message names both numbers. A spacing of 10 is drawn unchanged and
    // prints nothing.
    grid.setSpacing(dialog.getSpacing());
    // The spacing stays as chosen; the console tells when the view shows a
    // coarser grid.
    if (grid.getDrawnSpacing() > grid.getSpacing())
        presenter.getApplicationContext()->printMessage(
            QStringLiteral("Grid Spacing: %1 is finer than the view can show; the grid is drawn "
                           "every %2.")
                .arg(double(grid.getSpacing()))
                .arg(double(grid.getDrawnSpacing()))
                .toStdString());
    view()->updateGL();
}

void MainWindow::changeWindowColors()
{
    Input::ChangeColorsDialog dialog(this);
    // Colours are applied after the dialog has been accepted, so cancelling skips applyColors.
    if (dialog.exec() == QDialog::Accepted)
        dialog.applyColors();
}

// An empty name asks the user for one; if it is still empty afterwards, the dialog was cancelled
// and nothing is written or reported. A failed write shows a single warning, whatever its cause.
void MainWindow::saveImage(QString filename)
{
    if (filename.isEmpty()) {
        filename = QFileDialog::getSaveFileName(this, "Save Screen Image",
                                                rememberedScreenshotPath().absolutePath(),
                                                "Images (*.png *.xpm *.jpg)");
        if (filename.isEmpty())
            return;
    }

    if (!writeScreenshot(filename))
        QMessageBox::warning(this, "Error writing to file",
                             "Unable to save the image to the specified file.");
}

// Returns false when the target cannot be written or QImage cannot save to it. QImage chooses the
// format from the file suffix, so an unknown suffix counts as a failure as well.
bool MainWindow::writeScreenshot(const QString& filename)
{
    // Testing the target first spares the redraw and the read-back when the path is unusable.
    if (!Util::WritableTarget::problem(filename).isEmpty())
        return false;
    const QImage image = grabView();
    // A path is only remembered once it holds the picture.
    if (!image.save(filename))
        return false;
    // The QDir holds the whole file path, not just its folder. After saving /tmp/a.png, the next
    // dialog therefore proposes /tmp/a.png again.
    rememberedScreenshotPath() = QDir(filename);
    return true;
}

void MainWindow::saveImage()
{
    // The empty name makes the other overload open the file dialog.
    saveImage(QString());
}

void MainWindow::showAboutInfo()
{
    AboutWindow about(this);
    about.exec();
}

void MainWindow::on_actionShow_Lights_toggled(bool checked)
{
    view()->setShowLights(checked);
}

void MainWindow::on_actionManage_Materials_triggered()
{
    presenter.manageMaterials();
}

void MainWindow::on_actionManage_Compatible_Materials_triggered()
{
    presenter.editCompatibleMaterials();
}

void MainWindow::on_actionNew_triggered()
{
    presenter.newDocument();
}

void MainWindow::on_actionSet_View_triggered()
{
    showViewProperties(0);
}

void MainWindow::on_actionOpen_Process_List_triggered()
{
    const QString file = QFileDialog::getOpenFileName(this, "Process List File", QDir::homePath(),
                                                      "Process List (*.plst)");
    presenter.runProcesses(file);
}

void MainWindow::on_actionNew_Process_List_triggered()
{
    presenter.runProcesses(QString());
}

void MainWindow::on_actionSet_Lighting_triggered()
{
    showViewProperties(1);
}

void MainWindow::on_actionShow_Axis_toggled(bool checked)
{
    view()->setShowAxis(checked);
}

void MainWindow::changeRotationValue_statusBar(std::vector<float> vector3d)
{
    // The elements are read in the order X, Y, Z, which the sender of the signal must keep.
    form->statusbar->showMessage("Rotation angles: X Axis = " + number(element(vector3d, 0)) +
                                     " Y Axis = " + number(element(vector3d, 1)) +
                                     " Z axis = " + number(element(vector3d, 2)),
                                 statusTimeout);
}

void MainWindow::changeAxisPositionValue_staturBar(std::vector<float> vector3d)
{
    form->statusbar->showMessage(
        "Volume position in relation to the axes: X = " + number(element(vector3d, 0)) +
            " Y = " + number(element(vector3d, 1)) + " Z = " + number(element(vector3d, 2)),
        statusTimeout);
}

void MainWindow::changeViewPostionValue_statusBar(std::vector<float> vector2d)
{
    form->statusbar->showMessage(
        "Volume position in relation to the screen: X = " + number(element(vector2d, 0)) +
            " Y = " + number(element(vector2d, 1)),
        statusTimeout);
}

void MainWindow::changeZoomValue_statusBar(float value)
{
    // The value is printed as received, so the signal must already carry a percentage.
    form->statusbar->showMessage("Zoom = " + number(value) + "%", statusTimeout);
}

void MainWindow::changeLampPosition_statusBar(std::vector<float> vector4d)
{
    // The vector holds the lamp number, radius, theta and phi in that order. The number travels as
    // a float and is cast back so that it prints as a whole number.
    form->statusbar->showMessage(
        "Lamp " + QString::number(static_cast<int>(element(vector4d, 0))) +
            " Position : Radius = " + number(element(vector4d, 1)) +
            QString::fromUtf8(" Angle θ = ") + number(element(vector4d, 2)) +
            QString::fromUtf8(" Angle φ = ") + number(element(vector4d, 3)),
        statusTimeout);
}

void MainWindow::repaintCentralWidget()
{
    // Unlike the update used after undo and redo, repaint draws before it returns, so the picture
    // changes even while the caller keeps the event loop waiting.
    centralWidget()->repaint();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event when a translator is installed or removed; the form's texts must then be
    // set again to appear in the new language.
    if (event->type() == QEvent::LanguageChange)
        form->retranslateUi(this);
}

} // namespace Ui
