#pragma once

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace Core {
namespace Operations {
class Operation;
}
} // namespace Core
namespace Util {
class IObserver;
class Vector4D;
} // namespace Util

// ConsoleInput: the line interpreter behind the command console. It
// remembers which operation waits for what (one value, Enter, or both),
// parses each entered line for that request and calls the operation's start
// step again once the request is met. Messages the operations print are
// handed to the console observers, which carry them to the console window.
class ConsoleInput
{
public:
    // What a pending request awaits.
    enum Mode
    {
        IntMode = 0,
        DoubleMode = 1,
        VectorMode = 2,
        StringMode = 3,
        AnyLineMode = 4,
        IdleMode = 5
    };

    ConsoleInput();
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;
    ~ConsoleInput();

    // One "x, y, z" line; x, y and z of the target are written, w is left.
    // The received flag, when given, is set false now and true when met.
    void requestVector(Core::Operations::Operation* requester, Util::Vector4D* target,
                       bool* received);
    // One line of text, stored exactly as typed.
    void requestString(Core::Operations::Operation* requester, std::string* target);
    // One whole line holding an int, a double, or any line at all.
    void requestInt(Core::Operations::Operation* requester, int* target);
    void requestDouble(Core::Operations::Operation* requester, double* target);
    void requestAnyLine(Core::Operations::Operation* requester);
    // Calls the requester's start at the next Enter, whatever the mode.
    void waitForEnter(Core::Operations::Operation* requester);

    // Both end any request: no receiver, idle, no wait for Enter.
    void reset();
    void clearReceiver();

    void printMessage(const std::string& text);
    std::string getMessage() const { return message; }
    void addObserver(boost::shared_ptr<Util::IObserver> observer);

    void processConsoleLine(const std::string& line);

private:
    void displaceReceiver(Core::Operations::Operation* requester);
    // Finishes another waiting operation, then makes the requester the
    // receiver of a value in the given mode; received, when given, is
    // cleared now and set once the value arrives.
    void beginRequest(Core::Operations::Operation* requester, int newMode, bool* received);
    void meetRequest();
    bool parseVector(const std::string& line);

    Core::Operations::Operation* receiver;
    std::string* stringPlace;
    double* doublePlace;
    int* intPlace;
    Util::Vector4D* vectorPlace;
    int mode;
    bool* receivedPlace;
    bool waitingForEnter;
    std::string message;
    std::list<boost::shared_ptr<Util::IObserver>> observers;
};
