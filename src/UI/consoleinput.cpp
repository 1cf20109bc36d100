/*
 * Keeps the pending request of one operation and turns entered console lines into the value it
 * asked for. A request method records the requester, the mode and the place to write to;
 * processConsoleLine parses the next line by that mode and writes through the place, and
 * meetRequest clears the request before it runs the operation's start. Another operation still
 * waiting is finished before a new one takes its turn. The places are plain pointers into storage
 * owned elsewhere, so they must stay valid until the request is met or reset.
 */
#include "UI/consoleinput.h"

#include "Core/Operations/operation.h"
#include "Util/iobserver.h"
#include "Util/vector4d.h"

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include <locale>
#include <sstream>

namespace {

// Runs one step of an operation known only by a plain pointer, holding a
// shared reference meanwhile when one exists: the step may end the
// operation and so drop every other reference to it.
void runStep(Core::Operations::Operation* operation, void (Core::Operations::Operation::*step)())
{
    // This reference may be the last one when it is dropped on return, so callers leave the
    // operation alone after runStep.
    boost::shared_ptr<Core::Operations::Operation> keep = operation->getSharedReference();
    (operation->*step)();
}

} // namespace

ConsoleInput::ConsoleInput()
    : receiver(nullptr), stringPlace(nullptr), doublePlace(nullptr), intPlace(nullptr),
      vectorPlace(nullptr), mode(IdleMode), receivedPlace(nullptr), waitingForEnter(false)
{
}

ConsoleInput::~ConsoleInput() = default;

// Runs finish while receiver still points to the old operation, so whatever finish does to this
// console happens before the callers write the new request. A requester that asks again is not
// finished.
void ConsoleInput::displaceReceiver(Core::Operations::Operation* requester)
{
    if (receiver && receiver != requester)
        runStep(receiver, &Core::Operations::Operation::finish);
}

void ConsoleInput::beginRequest(Core::Operations::Operation* requester, int newMode, bool* received)
{
    displaceReceiver(requester);
    receivedPlace = received;
    if (receivedPlace)
        *receivedPlace = false;
    receiver = requester;
    mode = newMode;
}

void ConsoleInput::requestVector(Core::Operations::Operation* requester, Util::Vector4D* target,
                                 bool* received)
{
    beginRequest(requester, VectorMode, received);
    // Stored after beginRequest, so a request made by the displaced operation's finish cannot
    // replace it.
    vectorPlace = target;
}

void ConsoleInput::requestString(Core::Operations::Operation* requester, std::string* target)
{
    beginRequest(requester, StringMode, nullptr);
    stringPlace = target;
}

void ConsoleInput::requestInt(Core::Operations::Operation* requester, int* target)
{
    beginRequest(requester, IntMode, nullptr);
    intPlace = target;
}

void ConsoleInput::requestDouble(Core::Operations::Operation* requester, double* target)
{
    beginRequest(requester, DoubleMode, nullptr);
    doublePlace = target;
}

void ConsoleInput::requestAnyLine(Core::Operations::Operation* requester)
{
    beginRequest(requester, AnyLineMode, nullptr);
}

// Leaves the mode and the places alone, so a value asked for earlier stays pending beside Enter.
void ConsoleInput::waitForEnter(Core::Operations::Operation* requester)
{
    displaceReceiver(requester);
    receiver = requester;
    waitingForEnter = true;
}

// The received flag is not touched, so it stays false for a vector request that ends here
// unanswered.
void ConsoleInput::reset()
{
    receiver = nullptr;
    mode = IdleMode;
    waitingForEnter = false;
}

void ConsoleInput::clearReceiver()
{
    reset();
}

void ConsoleInput::printMessage(const std::string& text)
{
    message = text;
    // An empty text clears the stored message without telling the observers.
    if (message.empty())
        return;
    // Walks a copy, so an observer added from within notify first hears the next message.
    const std::list<boost::shared_ptr<Util::IObserver>> current = observers;
    for (const auto& observer : current)
        observer->notify();
}

void ConsoleInput::addObserver(boost::shared_ptr<Util::IObserver> observer)
{
    if (observer)
        observers.push_back(observer);
}

void ConsoleInput::meetRequest()
{
    // Everything is settled before start runs, so start may ask again at once.
    Core::Operations::Operation* operation = receiver;
    receiver = nullptr;
    mode = IdleMode;
    // Null unless requestVector was given a flag.
    if (receivedPlace)
        *receivedPlace = true;
    runStep(operation, &Core::Operations::Operation::start);
}

// Reads "1, 2, 3" number by number. After a number, up to 100 characters through the next comma
// are skipped, so "1 2 3" fails at y. Coordinates are written as they are read: a line that fails
// at y has already changed x. Text after the third number is ignored.
bool ConsoleInput::parseVector(const std::string& line)
{
    std::istringstream stream(line);
    // Keeps the point as the decimal mark whatever the global locale is.
    stream.imbue(std::locale::classic());
    double x = 0;
    double y = 0;
    double z = 0;
    if (!(stream >> x))
        return false;
    if (vectorPlace)
        vectorPlace->x = x;
    stream.ignore(100, ',');
    if (!(stream >> y))
        return false;
    if (vectorPlace)
        vectorPlace->y = y;
    stream.ignore(100, ',');
    if (!(stream >> z))
        return false;
    if (vectorPlace)
        vectorPlace->z = z;
    return true;
}

void ConsoleInput::processConsoleLine(const std::string& line)
{
    if (!receiver)
        return;
    // An empty line can only serve as Enter; a value request stays pending.
    if (!line.empty()) {
        switch (mode) {
        case IntMode: {
            int value = 0;
            // The whole line must be the number: "12" is taken, "12 mm" and "1.5" are rejected.
            if (boost::conversion::try_lexical_convert(line, value)) {
                if (intPlace)
                    *intPlace = value;
                meetRequest();
                return;
            }
            printMessage("Invalid entry. Please enter an intenger");
            break;
        }
        case DoubleMode: {
            double value = 0;
            if (boost::conversion::try_lexical_convert(line, value)) {
                if (doublePlace)
                    *doublePlace = value;
                meetRequest();
                return;
            }
            printMessage("Invalid entry. Please enter a floating point value");
            break;
        }
        case VectorMode:
            if (parseVector(line)) {
                meetRequest();
                return;
            }
            printMessage("Invalid entry. Enter the x, y, z coordinates.");
            break;
        case StringMode:
            if (stringPlace)
                *stringPlace = line;
            meetRequest();
            return;
        case AnyLineMode:
            meetRequest();
            return;
        default:
            break;
        }
    }
    // Reached after an empty or rejected line, or with no value awaited. The receiver is tested
    // again because observers told by printMessage may have changed it.
    if (receiver && waitingForEnter) {
        waitingForEnter = false;
        Core::Operations::Operation* operation = receiver;
        receiver = nullptr;
        runStep(operation, &Core::Operations::Operation::start);
    }
}
