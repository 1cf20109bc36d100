#pragma once

#include <QString>
#include <QWidget>

#include <list>

class ConsoleInput;
class QEvent;
class QShortcut;

namespace Ui {
class CommandConsoleForm;

namespace Console {

// CommandConsole: the console tool window: a read-only output pane showing
// each entered line followed by the messages it caused, and one input line
// whose Enter hands the text to the console input. Up and Down walk through
// the lines entered so far, newest first.
class CommandConsole : public QWidget
{
    Q_OBJECT

public:
    CommandConsole(QWidget* parent, Qt::WindowFlags flags, ConsoleInput* consoleInput);
    ~CommandConsole() override;

public slots:
    void enterPressed();
    void upArrowPressed();
    void downArrowPressed();
    void writeMessage(QString message);

protected:
    void changeEvent(QEvent* event) override;

private:
    CommandConsoleForm* form;
    QShortcut* upShortcut;
    QShortcut* downShortcut;
    std::list<QString> history;
    std::list<QString>::iterator historyCursor;
    ConsoleInput* consoleInput;
};

} // namespace Console
} // namespace Ui
