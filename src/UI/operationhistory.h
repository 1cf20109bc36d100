#pragma once

#include <boost/shared_ptr.hpp>

#include <deque>
#include <functional>
#include <list>
#include <string>

namespace Core {
namespace Operations {
class ObjectOperation;
}
} // namespace Core
namespace Util {
class IObserver;
}

// OperationHistory: the undo and redo stacks of one application context
// (tops at the back). A finished undoable operation is pushed onto the undo
// stack, which empties the redo stack; undo and redo move operations between
// the stacks after cancelling whatever operation is running (through the
// function the owner hands in). Observers hear of every change so the Edit
// menu can show the names on top.
class OperationHistory
{
public:
    explicit OperationHistory(std::function<void()> cancelRunningOperation);
    OperationHistory(const OperationHistory&) = delete;
    OperationHistory& operator=(const OperationHistory&) = delete;
    ~OperationHistory();

    void pushOperation(boost::shared_ptr<Core::Operations::ObjectOperation> operation);
    // Both return whether there was an operation to undo or redo.
    bool undo();
    bool redo();
    void clearHistory();

    std::string getUndoName() const;
    std::string getRedoName() const;

    void addUndoObserver(boost::shared_ptr<Util::IObserver> observer);
    void addRedoObserver(boost::shared_ptr<Util::IObserver> observer);

private:
    using Stack = std::deque<boost::shared_ptr<Core::Operations::ObjectOperation>>;
    using ObserverList = std::list<boost::shared_ptr<Util::IObserver>>;

    static void notifyAll(const ObserverList& observers);

    std::function<void()> cancelRunningOperation;
    Stack undoStack;
    Stack redoStack;
    ObserverList undoObservers;
    ObserverList redoObservers;
};
