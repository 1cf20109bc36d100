/*
 * Drives the console window through its own widgets and checks what passes between it and a
 * ConsoleInput. A line typed and closed with Return goes to the input, and messages the input
 * prints come back in the read-only pane. Lines that are not empty are echoed there and kept in a
 * history that the arrow keys walk through. The fixture owns the input, the window and one
 * operation that logs its steps.
 */
#include "UI/Console/commandconsole.h"
#include "UI/consoleinput.h"
#include "Util/vector4d.h"
#include "testoperations.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

// Readable failure messages for QString comparisons.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using TestSupport::Log;
using TestSupport::PlainOperation;

namespace {

class CommandConsoleTest : public ::testing::Test
{
protected:
    CommandConsoleTest() : console(nullptr, Qt::Tool, &input), operation("Move Objects", &steps)
    {
        line = console.findChild<QLineEdit*>("linCommand");
        output = console.findChild<QPlainTextEdit*>("plainTextEdit");
    }

    void SetUp() override
    {
        // A fatal assertion can only stand in a function that returns void, so the pointers found
        // in the constructor are checked here.
        ASSERT_TRUE(line);
        ASSERT_TRUE(output);
    }

    void enter(const QString& text)
    {
        line->setText(text);
        QTest::keyClick(line, Qt::Key_Return);
    }

    // Declared before the window, which is given its address, and so destroyed after it.
    ConsoleInput input;
    Ui::Console::CommandConsole console;
    Log steps;
    PlainOperation operation;
    QLineEdit* line = nullptr;
    QPlainTextEdit* output = nullptr;
};

TEST_F(CommandConsoleTest, FormAsBuilt)
{
    EXPECT_EQ(console.objectName(), "CommandConsoleForm");
    EXPECT_EQ(console.windowTitle(), "Console");
    EXPECT_EQ(console.size(), QSize(400, 140));
    EXPECT_TRUE(output->isReadOnly());
    EXPECT_EQ(output->focusPolicy(), Qt::NoFocus);
    // The window's own layout holds the pane and the line, so both follow its size.
    ASSERT_TRUE(console.layout());
    EXPECT_EQ(console.layout()->indexOf(output), 0);
    EXPECT_EQ(console.layout()->indexOf(line), 1);
}

TEST_F(CommandConsoleTest, EchoComesBeforeTheMessagesTheLineCaused)
{
    Util::Vector4D displacement;
    bool received = false;
    operation.onStart = [&] { input.printMessage("Move Objects: Operation finished."); };
    input.printMessage("Move Objects: Enter displacement x, y, z.");
    input.requestVector(&operation, &displacement, &received);

    // Blanks alone do not separate coordinates, so this line is refused. The request stays open
    // and the next line meets it.
    enter("1 2 3");
    enter("1, 2, 3");

    // Each line stands above the answer it caused. A console that handed the line on before
    // echoing it would show the error above "1 2 3".
    EXPECT_EQ(output->toPlainText(), "Move Objects: Enter displacement x, y, z.\n"
                                     "1 2 3\n"
                                     "Invalid entry. Enter the x, y, z coordinates.\n"
                                     "1, 2, 3\n"
                                     "Move Objects: Operation finished.");
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_TRUE(received);
}

TEST_F(CommandConsoleTest, EmptyEnterIsHandedOnButNeitherEchoedNorKept)
{
    input.waitForEnter(&operation);
    enter("");
    EXPECT_EQ(steps, Log{"Move Objects.start"});
    EXPECT_TRUE(output->toPlainText().isEmpty());

    console.upArrowPressed();
    EXPECT_TRUE(line->text().isEmpty()) << "nothing was stored in the history";
}

TEST_F(CommandConsoleTest, EmptyMessagesAreNotShown)
{
    input.printMessage("");
    input.printMessage("shown");
    EXPECT_EQ(output->toPlainText(), "shown");
}

TEST_F(CommandConsoleTest, TextIsUtf8BothWays)
{
    std::string name;
    input.requestString(&operation, &name);
    enter(QString::fromUtf8("Ätzgrube µm"));
    // In UTF-8 the first letter is the two bytes C3 84 and the micro sign C2 B5.
    EXPECT_EQ(name, "\xC3\x84tzgrube \xC2\xB5m");

    input.printMessage("Dicke: 5 \xC2\xB5m");
    EXPECT_TRUE(output->toPlainText().endsWith(QString::fromUtf8("Dicke: 5 µm")));
}

TEST_F(CommandConsoleTest, HistoryWithUpAndDown)
{
    // No operation has asked for these lines; they enter the history all the same.
    enter("A");
    enter("B");
    enter("C");

    struct Step
    {
        bool up;
        const char* shown;
    };
    // An arrow shows the entry under the cursor and then moves it. Up gives C, B and A and stays
    // on A, so the first down shows A again before B. Down on the newest entry leaves the line
    // empty.
    const Step steps[] = {{true, "C"},  {true, "B"},  {true, "A"}, {true, "A"},
                          {false, "A"}, {false, "B"}, {false, ""}, {false, ""}};
    for (const Step& step : steps) {
        if (step.up)
            console.upArrowPressed();
        else
            console.downArrowPressed();
        EXPECT_EQ(line->text(), step.shown);
    }
    // The cursor ended on the newest entry.
    console.upArrowPressed();
    EXPECT_EQ(line->text(), "C");
}

TEST_F(CommandConsoleTest, ArrowKeysReachTheHistory)
{
    console.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&console, 60000));
    // The virtual display has no window manager to activate the window.
    QApplication::setActiveWindow(&console);
    ASSERT_EQ(QApplication::activeWindow(), &console);
    // A widget gets the keyboard focus only while its window is the active one, hence the order.
    line->setFocus();

    enter("first");
    enter("second");
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), "second");
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), "first");
    QTest::keyClick(line, Qt::Key_Down);
    // The last up left the cursor on the oldest entry, so the first down repeats it.
    EXPECT_EQ(line->text(), "first");
    // Down on the newest entry shows it and clears the line at once.
    QTest::keyClick(line, Qt::Key_Down);
    EXPECT_EQ(line->text(), "");
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), "second");
}

} // namespace
