/*
 * Checks how ConsoleInput matches console lines with what operations ask for. An operation that
 * requests a value or waits for Enter becomes the receiver; a line that meets the request stores
 * the value and runs the receiver's start, while one that cannot be parsed prints an error and
 * leaves the request open. A request by another operation runs the old receiver's finish, and
 * reset or clearReceiver drops the receiver without a step. The tests pass lines straight to
 * processConsoleLine and read the outcome from a log of steps and a recorder of messages.
 */
#include "UI/consoleinput.h"
#include "Util/vector4d.h"
#include "testoperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using TestSupport::ConsoleRecorder;
using TestSupport::Log;
using TestSupport::PlainOperation;

namespace {

// The tests compare whole messages, so these texts must match those of the input letter for
// letter.
const char* const intError = "Invalid entry. Please enter an intenger";
const char* const doubleError = "Invalid entry. Please enter a floating point value";
const char* const vectorError = "Invalid entry. Enter the x, y, z coordinates.";

class ConsoleInputTest : public ::testing::Test
{
protected:
    ConsoleInputTest()
        : recorder(new ConsoleRecorder(&input)), operation("Op", &steps), other("Other", &steps)
    {
        input.addObserver(recorder);
    }

    int starts(const std::string& name = "Op") const
    {
        return static_cast<int>(std::count(steps.begin(), steps.end(), name + ".start"));
    }

    ConsoleInput input;
    boost::shared_ptr<ConsoleRecorder> recorder;
    Log steps;
    // Both operations write to the same log and are told apart by the name in front of the step.
    PlainOperation operation;
    PlainOperation other;
};

// describe uses the enumerators as indexes into its names, so the two lists must keep the same
// order.
enum class Request
{
    Int,
    Double,
    Vector,
    String,
    AnyLine,
    Enter
};

struct LineCase
{
    Request request;
    std::string line;
    // True when the line must run the receiver's start step once, false when it must not run at
    // all.
    bool met;
    std::string message; // empty: no message
    std::string stored;  // the value the request stored, as text
};

std::string describe(const LineCase& c)
{
    static const char* const names[] = {"int", "double", "vector", "string", "any line", "enter"};
    return std::string(names[static_cast<int>(c.request)]) + " request, line \"" + c.line + "\"";
}

TEST_F(ConsoleInputTest, LinesPerMode)
{
    // Blanks around an integer are refused but are allowed around coordinates, and text after the
    // third coordinate is ignored. Coordinates read before an error stay written: "1,2" leaves 1 2
    // 0. An empty line neither meets a value request nor causes a message; it meets only the wait
    // for Enter.
    const LineCase cases[] = {
        {Request::Int, "42", true, "", "42"},
        {Request::Int, "-7", true, "", "-7"},
        {Request::Int, " 42", false, intError, "unset"},
        {Request::Int, "42 ", false, intError, "unset"},
        {Request::Int, "4.5", false, intError, "unset"},
        {Request::Int, "", false, "", "unset"},
        {Request::Double, "2.5", true, "", "2.5"},
        {Request::Double, "-1e3", true, "", "-1000"},
        {Request::Double, "abc", false, doubleError, "unset"},
        {Request::Double, "2.5 cm", false, doubleError, "unset"},
        {Request::Double, "", false, "", "unset"},
        {Request::Vector, "1,2,3", true, "", "1 2 3 w9"},
        {Request::Vector, "1, 2, 3", true, "", "1 2 3 w9"},
        {Request::Vector, "  1 ,  2  , 3 and more", true, "", "1 2 3 w9"},
        {Request::Vector, "-0.5,1e1,7", true, "", "-0.5 10 7 w9"},
        {Request::Vector, "1 2 3", false, vectorError, "1 0 0 w9"},
        {Request::Vector, "1,2", false, vectorError, "1 2 0 w9"},
        {Request::Vector, "x,2,3", false, vectorError, "0 0 0 w9"},
        {Request::Vector, "", false, "", "0 0 0 w9"},
        {Request::String, "  two words  ", true, "", "  two words  "},
        {Request::String, "Größe", true, "", "Größe"},
        {Request::String, "", false, "", "unset"},
        {Request::AnyLine, "anything", true, "", ""},
        {Request::AnyLine, "", false, "", ""},
        {Request::Enter, "", true, "", ""},
        {Request::Enter, "some text", true, "", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(describe(c));
        steps.clear();
        recorder->lines.clear();
        int intValue = 0;
        double doubleValue = 0;
        // The 9 in w shows that a request writes x, y and z only.
        Util::Vector4D vector(0, 0, 0, 9);
        // Starts as true so that the check after requestVector proves that the request itself
        // clears it.
        bool received = true;
        std::string text = "unset";
        switch (c.request) {
        case Request::Int:
            input.requestInt(&operation, &intValue);
            break;
        case Request::Double:
            input.requestDouble(&operation, &doubleValue);
            break;
        case Request::Vector:
            input.requestVector(&operation, &vector, &received);
            EXPECT_FALSE(received);
            break;
        case Request::String:
            input.requestString(&operation, &text);
            break;
        case Request::AnyLine:
            input.requestAnyLine(&operation);
            break;
        case Request::Enter:
            input.waitForEnter(&operation);
            break;
        }

        input.processConsoleLine(c.line);

        EXPECT_EQ(starts(), c.met ? 1 : 0);
        EXPECT_EQ(recorder->lines, c.message.empty() ? Log{} : Log{c.message});
        switch (c.request) {
        case Request::Int:
            // When the request is not met, "unset" stands on both sides: the number left in the
            // variable is not compared.
            EXPECT_EQ(c.met ? std::to_string(intValue) : "unset", c.stored);
            break;
        case Request::Double: {
            std::ostringstream shown;
            shown << doubleValue;
            EXPECT_EQ(c.met ? shown.str() : "unset", c.stored);
            break;
        }
        case Request::Vector: {
            std::ostringstream shown;
            shown << vector.x << ' ' << vector.y << ' ' << vector.z << " w" << vector.w;
            // Unlike the numbers, the vector is compared after a refused line too. For "1 2 3" the
            // x is stored before the missing comma is noticed, which gives 1 0 0.
            EXPECT_EQ(shown.str(), c.stored);
            EXPECT_EQ(received, c.met);
            break;
        }
        case Request::String:
            EXPECT_EQ(text, c.stored);
            break;
        default:
            break;
        }
        // A request that was not met still points to variables of this round, so it is withdrawn
        // before they go out of scope.
        input.reset();
    }
}

TEST_F(ConsoleInputTest, AfterAParseErrorTheRequestStaysOpen)
{
    Util::Vector4D vector;
    bool received = false;
    input.requestVector(&operation, &vector, &received);
    input.processConsoleLine("1 2 3");
    // The empty line does not withdraw the request either, and it adds no second error message.
    input.processConsoleLine("");
    EXPECT_EQ(starts(), 0);

    input.processConsoleLine("4, 5, 6");
    EXPECT_EQ(starts(), 1);
    EXPECT_TRUE(received);
    EXPECT_EQ(vector.x, 4);
    EXPECT_EQ(vector.y, 5);
    EXPECT_EQ(vector.z, 6);

    // Met: the next line has no receiver.
    input.processConsoleLine("7, 8, 9");
    EXPECT_EQ(starts(), 1);
    EXPECT_EQ(recorder->lines, Log{vectorError});
}

TEST_F(ConsoleInputTest, EnterWaitsBesideAValueRequest)
{
    struct Case
    {
        std::string line;
        int starts;
        Log messages;
        // Compared with the received flag, which a refused line leaves false.
        bool vectorWritten;
    };
    const Case cases[] = {
        {"", 1, {}, false},                 // Enter completes the wait whatever the mode
        {"1,2,3", 1, {}, true},             // the value request is met instead
        {"1 2 3", 1, {vectorError}, false}, // after a parse error Enter counts too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        steps.clear();
        recorder->lines.clear();
        Util::Vector4D vector;
        bool received = false;
        input.requestVector(&operation, &vector, &received);
        // The same operation makes both requests, so the second displaces nobody and the two stand
        // side by side.
        input.waitForEnter(&operation);

        input.processConsoleLine(c.line);

        // One line runs the start step once, even when it could serve both the value request and
        // the wait.
        EXPECT_EQ(starts(), c.starts);
        EXPECT_EQ(recorder->lines, c.messages);
        EXPECT_EQ(received, c.vectorWritten);
        input.reset();
    }
}

TEST_F(ConsoleInputTest, LinesNobodyAskedForDoNothing)
{
    // Three ways to have no receiver: nothing was asked yet, reset withdrew the wait, or
    // clearReceiver dropped the operation.
    input.processConsoleLine("");
    input.processConsoleLine("1,2,3");

    input.waitForEnter(&operation);
    input.reset();
    input.processConsoleLine("");

    input.waitForEnter(&operation);
    input.clearReceiver();
    input.processConsoleLine("text");

    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(recorder->lines.empty());
}

TEST_F(ConsoleInputTest, SecondRequestFinishesTheWaitingOperation)
{
    input.waitForEnter(&operation);
    std::string text;
    input.requestString(&other, &text);
    // The finish step runs at the moment of the second request, before any line has arrived.
    EXPECT_EQ(steps, Log{"Op.finish"});

    input.processConsoleLine("hello");
    EXPECT_EQ(steps, (Log{"Op.finish", "Other.start"}));
    EXPECT_EQ(text, "hello");

    // A request by the receiver itself displaces nobody.
    steps.clear();
    input.waitForEnter(&operation);
    input.waitForEnter(&operation);
    Util::Vector4D vector;
    // The flag is optional: null is accepted for it.
    input.requestVector(&operation, &vector, nullptr);
    EXPECT_TRUE(steps.empty());
}

TEST_F(ConsoleInputTest, StartMayRequestAgainAtOnce)
{
    Util::Vector4D vector;
    bool received = false;
    int seen = 0;
    // The new request is made while the first line is still being handled. The input has to close
    // the old request before it calls start; closing it afterwards would wipe out the new one.
    operation.onStart = [&] {
        ++seen;
        if (seen < 2)
            input.requestVector(&operation, &vector, &received);
    };
    input.requestVector(&operation, &vector, &received);

    input.processConsoleLine("1,2,3");
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(received) << "the new request starts unreceived";
    input.processConsoleLine("4,5,6");
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(received);
    EXPECT_EQ(vector.z, 6);
    // The second start made no further request, so this line finds no receiver.
    input.processConsoleLine("7,8,9");
    EXPECT_EQ(seen, 2);
}

TEST_F(ConsoleInputTest, EmptyMessageIsStoredButNotShown)
{
    input.printMessage("Move Objects: Operation finished.");
    input.printMessage("");
    EXPECT_EQ(recorder->lines, Log{"Move Objects: Operation finished."});
    // The stored message is replaced even by an empty one, which the observers do not get to see.
    EXPECT_EQ(input.getMessage(), "");

    // An empty observer pointer must not keep later messages from the recorder.
    input.addObserver(boost::shared_ptr<Util::IObserver>());
    input.printMessage("again");
    EXPECT_EQ(recorder->lines, (Log{"Move Objects: Operation finished.", "again"}));
}

} // namespace
