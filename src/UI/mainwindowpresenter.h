#pragma once

#include "UI/Console/commandconsole.h"
#include "UI/applicationcontext.h"

#include <QObject>
#include <QString>

class QWidget;
class SelectionManager;

namespace Model {
class Document;
}

namespace Ui {

// MainWindowPresenter: the part of a main window that is not a widget. It
// owns the window's application context and console window, turns menu
// actions and keys into calls on the context, keeps the Undo and Redo
// texts in step with the history and runs the catalogue and batch dialogs.
// One presenter lives exactly as long as its main window.
class MainWindowPresenter : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowPresenter(QWidget* mainWindow);
    ~MainWindowPresenter() override;

    bool undo();
    bool redo();
    void setSelectionMode(bool on);
    void showConsole(bool show);
    // Connects a new update observer to the repaint of the main window's
    // central widget; called once the 3-D view is installed.
    void createUpdateObserver();

    Model::Document* getDocument() { return context.getDocument(); }
    SelectionManager* getSelectionManager() { return context.getSelectionManager(); }
    QWidget* getMainWindow() { return mainWindow; }
    ApplicationContext* getApplicationContext() { return &context; }
    Console::CommandConsole* getConsoleWindow() { return &consoleWindow; }

    void newDocument();
    void manageMaterials();
    void editCompatibleMaterials();
    void runProcesses(QString processListFile);

public slots:
    void undoStackChanged();
    void redoStackChanged();
    void operationActivated(QString operationId);
    void enterPressed();
    void cancelPressed();

private:
    QWidget* mainWindow;
    ApplicationContext context;
    Console::CommandConsole consoleWindow;
};

} // namespace Ui
