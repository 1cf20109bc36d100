/*
 * Connects an input line and an output pane to the console input. Enter echoes the line and passes
 * it on; a message printed in answer comes back through a ConsoleObserver signal to writeMessage,
 * which appends it to the pane. Entered lines are kept newest first, and historyCursor marks the
 * one the next arrow key shows.
 */
#include "UI/Console/commandconsole.h"

#include "UI/Console/consoleobserver.h"
#include "UI/consoleinput.h"
#include "ui_commandconsole.h"

#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <boost/shared_ptr.hpp>

namespace Ui {
namespace Console {

// historyCursor starts at end() and holds that value only until the first line is entered. history
// is declared before it, so the list exists when end() is taken.
CommandConsole::CommandConsole(QWidget* parent, Qt::WindowFlags flags, ConsoleInput* consoleInput)
    : QWidget(parent, flags), form(new CommandConsoleForm), upShortcut(new QShortcut(this)),
      downShortcut(new QShortcut(this)), historyCursor(history.end()), consoleInput(consoleInput)
{
    form->setupUi(this);

    upShortcut->setKey(QKeySequence(Qt::Key_Up));
    connect(upShortcut, &QShortcut::activated, this, &CommandConsole::upArrowPressed);
    downShortcut->setKey(QKeySequence(Qt::Key_Down));
    connect(downShortcut, &QShortcut::activated, this, &CommandConsole::downArrowPressed);

    boost::shared_ptr<ConsoleObserver> observer(new ConsoleObserver(consoleInput));
    consoleInput->addObserver(observer);
    connect(observer.get(), &ConsoleObserver::messageWritten, this, &CommandConsole::writeMessage);

    // Takes the layout over from the form's container, so the pane and the
    // input line follow the window's size.
    setLayout(form->verticalLayout);

    connect(form->linCommand, &QLineEdit::returnPressed, this, &CommandConsole::enterPressed);
}

CommandConsole::~CommandConsole()
{
    delete form;
}

// An empty line is neither echoed nor stored, but it still reaches the console input.
void CommandConsole::enterPressed()
{
    const QString text = form->linCommand->text();
    if (!text.isEmpty()) {
        history.push_front(text);
        historyCursor = history.begin();
        // The echo comes first, so the output shows the line before its answers.
        form->plainTextEdit->appendPlainText(text);
        form->linCommand->clear();
    }
    consoleInput->processConsoleLine(text.toUtf8().toStdString());
}

// With a, b and c entered in that order, pressing Up repeatedly shows c, b, a and then a again,
// because the cursor stops at the oldest line.
void CommandConsole::upArrowPressed()
{
    if (historyCursor == history.end())
        return;
    form->linCommand->setText(*historyCursor);
    auto older = std::next(historyCursor);
    if (older != history.end())
        historyCursor = older;
}

void CommandConsole::downArrowPressed()
{
    if (historyCursor != history.end())
        form->linCommand->setText(*historyCursor);
    // At the newest line, or with no history, the input ends up empty; stepping back from begin()
    // would be undefined.
    if (history.empty() || historyCursor == history.begin())
        form->linCommand->clear();
    else
        --historyCursor;
}

void CommandConsole::writeMessage(QString message)
{
    form->plainTextEdit->appendPlainText(message);
}

void CommandConsole::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        form->retranslateUi(this);
}

} // namespace Console
} // namespace Ui
