#pragma once

#include "UI/mainwindowpresenter.h"
#include "UI/operationmapper.h"

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <vector>

class QEvent;
class QShortcut;

namespace Ui {

class GLWidget;
class MainWindowForm;

// MainWindow: the top-level window of one document. Its form holds every
// menu action of the program; the window owns the presenter (and through it
// the application context, console window and operation factory), the two
// mappers that turn actions into factory ids and view names, the Enter,
// Return and Escape shortcuts, and the 3-D view as central widget. Its slots
// toggle view options, run the small dialogs, show the view's state in the
// status bar, keep the Undo and Redo texts and save screenshots of the view.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Given the name on top of the undo or redo stack (empty when the stack
    // is empty).
    void setUndoText(QString name);
    void setRedoText(QString name);
    void createActionMappings();
    void showViewProperties(unsigned page);

    MainWindowPresenter* getPresenter() { return &presenter; }
    // Saves a picture of the 3-D view to the file (format from its
    // extension) and remembers its folder; false, with nothing shown, when
    // the file could not be written.
    bool writeScreenshot(const QString& filename);

public slots:
    void showConsole(bool show);
    void undoOperation();
    void redoOperation();
    void selectionToggled(bool checked);
    void lightingToggled(bool checked);
    void renderObjectsToggled(bool checked);
    void renderObjectEdgesToggled(bool checked);
    void setView(QString viewAngle);
    void renderGridToggled(bool checked);
    void snapToGridToggled(bool checked);
    void changeGridSpacing();
    void changeWindowColors();
    void saveImage(QString filename);
    void saveImage();
    void showAboutInfo();
    void on_actionShow_Lights_toggled(bool checked);
    void on_actionManage_Materials_triggered();
    void on_actionManage_Compatible_Materials_triggered();
    void on_actionNew_triggered();
    void on_actionSet_View_triggered();
    void on_actionOpen_Process_List_triggered();
    void on_actionNew_Process_List_triggered();
    void on_actionSet_Lighting_triggered();
    void on_actionShow_Axis_toggled(bool checked);
    void changeRotationValue_statusBar(std::vector<float> vector3d);
    void changeAxisPositionValue_staturBar(std::vector<float> vector3d);
    void changeViewPostionValue_statusBar(std::vector<float> vector2d);
    void changeZoomValue_statusBar(float value);
    void changeLampPosition_statusBar(std::vector<float> vector4d);
    void repaintCentralWidget();

protected:
    void changeEvent(QEvent* event) override;

private:
    GLWidget* view() const;
    QImage grabView();

    MainWindowForm* form;
    MainWindowPresenter presenter;
    OperationMapper operationMapper;
    OperationMapper viewMapper;
    QShortcut* enterShortcut;
    QShortcut* returnShortcut;
    QShortcut* escapeShortcut;
};

} // namespace Ui
