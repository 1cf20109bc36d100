/*
 * Checks the undo and redo stacks by the events they cause. Operations write steps such as
 * "A.undo" to one log and the observers write their tags to another, so comparing whole logs
 * proves the order as well as the content. The history belongs to the fixture's
 * ApplicationContext, which also holds the running operation that undo and redo cancel first. The
 * names of the stack tops, empty for an empty stack, show where an operation ended up.
 */
#include "UI/applicationcontext.h"
#include "UI/operationhistory.h"
#include "testoperations.h"

#include <gtest/gtest.h>

using TestSupport::Log;
using TestSupport::TaggingObserver;
using TestSupport::UndoableOperation;

namespace {

class OperationHistoryTest : public ::testing::Test
{
protected:
    OperationHistoryTest() : history(context.getOperationHistory())
    {
        history->addUndoObserver(boost::shared_ptr<Util::IObserver>(
            new TaggingObserver(&notifications, "undo-observer")));
        history->addRedoObserver(boost::shared_ptr<Util::IObserver>(
            new TaggingObserver(&notifications, "redo-observer")));
    }

    // undoResult sets the outcome of the operation's undo; the default of 1 sends it on to the
    // redo stack.
    boost::shared_ptr<UndoableOperation> make(const std::string& name, int undoResult = 1)
    {
        return boost::shared_ptr<UndoableOperation>(
            new UndoableOperation(name, &steps, undoResult));
    }

    // An operation waiting for input, which ends itself when cancelled.
    void startWaitingOperation()
    {
        boost::shared_ptr<UndoableOperation> waiting = make("W");
        // The callback makes the context drop the operation, so a cancelled one leaves
        // currentOperation empty.
        waiting->onCancel = [this] { context.operationCanceled(); };
        context.currentOperation = waiting;
    }

    // Stands before the history pointer, which is borrowed from it during initialisation.
    ApplicationContext context;
    OperationHistory* history;
    Log steps;
    Log notifications;
};

TEST_F(OperationHistoryTest, PushEmptiesTheRedoStackAndNamesTheTop)
{
    history->pushOperation(make("A"));
    history->pushOperation(make("B"));
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(history->getUndoName(), "A");
    EXPECT_EQ(history->getRedoName(), "B");

    // A new operation starts a new future: B was undone before C existed and can no longer be
    // redone.
    history->pushOperation(make("C"));
    EXPECT_EQ(history->getUndoName(), "C");
    EXPECT_EQ(history->getRedoName(), "");
    EXPECT_FALSE(history->redo());
}

TEST_F(OperationHistoryTest, UndoResultDecidesWhereTheOperationGoes)
{
    struct Case
    {
        int undoResult;
        const char* undoTopAfter;
        const char* redoTopAfter;
        Log notificationsAfter;
    };
    // 1 moves A onto the redo stack above X, 0 keeps it for another try, and other values drop it.
    // The redo observer hears only of the first, the one case that changes its stack.
    const Case cases[] = {
        {1, "", "A", {"redo-observer", "undo-observer"}},
        {0, "A", "X", {"undo-observer"}},
        {2, "", "X", {"undo-observer"}},
        {-1, "", "X", {"undo-observer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("undo result " + std::to_string(c.undoResult));
        history->clearHistory();
        // Undo stack [A], redo stack [X].
        history->pushOperation(make("A", c.undoResult));
        // X has the default result, so undoing it puts it on the redo stack and leaves A on top
        // for the undo under test.
        history->pushOperation(make("X"));
        ASSERT_TRUE(history->undo());
        notifications.clear();
        steps.clear();

        EXPECT_TRUE(history->undo());
        EXPECT_EQ(steps, Log{"A.undo"});
        EXPECT_EQ(history->getUndoName(), c.undoTopAfter);
        EXPECT_EQ(history->getRedoName(), c.redoTopAfter);
        EXPECT_EQ(notifications, c.notificationsAfter);
    }
}

TEST_F(OperationHistoryTest, DroppedOperationIsReleased)
{
    // Declared outside the block so that it outlives the operation that reports to it.
    TestSupport::LifeProbe probe;
    {
        boost::shared_ptr<UndoableOperation> dropped = make("A", 7);
        dropped->probe = &probe;
        history->pushOperation(dropped);
    }
    // The block has released the test's own pointer, so the history holds the last one. Undo still
    // returns true for a dropped operation, as its undo did run.
    ASSERT_TRUE(history->undo());
    EXPECT_TRUE(probe.destroyed);
    EXPECT_FALSE(history->undo());
    EXPECT_FALSE(history->redo());
}

TEST_F(OperationHistoryTest, RedoKeepsTheRemainingRedoEntries)
{
    history->pushOperation(make("A"));
    history->pushOperation(make("B"));
    ASSERT_TRUE(history->undo());
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(history->getRedoName(), "A");

    // Redo must not go through the ordinary push, which empties the redo stack: B would be lost as
    // soon as A was redone.
    ASSERT_TRUE(history->redo());
    EXPECT_EQ(history->getUndoName(), "A");
    EXPECT_EQ(history->getRedoName(), "B");

    ASSERT_TRUE(history->redo());
    EXPECT_EQ(history->getUndoName(), "B");
    EXPECT_EQ(history->getRedoName(), "");
    EXPECT_EQ(steps, (Log{"B.undo", "A.undo", "A.redo", "B.redo"}));
}

TEST_F(OperationHistoryTest, EmptyStacksDoNothing)
{
    startWaitingOperation();
    // The stacks have to be looked at before the running operation is cancelled, or an undo with
    // nothing to undo would end the user's work.
    EXPECT_FALSE(history->undo());
    EXPECT_FALSE(history->redo());
    EXPECT_TRUE(steps.empty()) << "the waiting operation must not be cancelled";
    EXPECT_TRUE(notifications.empty());
    EXPECT_TRUE(context.currentOperation);
}

TEST_F(OperationHistoryTest, ObserversHearInTheirOrder)
{
    struct Case
    {
        const char* action;
        std::function<void()> run;
        Log expected;
    };
    // The rows run in sequence on one history and need this order: undo takes back the pushed P,
    // and redo needs the entry that undo left. In each row the observer of the stack that loses
    // its entry, or is emptied, does not simply come first, so the order is spelled out.
    const Case cases[] = {
        {"push", [this] { history->pushOperation(make("P")); }, {"undo-observer", "redo-observer"}},
        {"undo", [this] { history->undo(); }, {"redo-observer", "undo-observer"}},
        {"redo", [this] { history->redo(); }, {"undo-observer", "redo-observer"}},
        {"clear", [this] { history->clearHistory(); }, {"redo-observer", "undo-observer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        notifications.clear();
        c.run();
        EXPECT_EQ(notifications, c.expected);
    }
    EXPECT_EQ(history->getUndoName(), "");
    EXPECT_EQ(history->getRedoName(), "");
}

TEST_F(OperationHistoryTest, UndoAndRedoCancelTheRunningOperationFirst)
{
    history->pushOperation(make("A"));

    startWaitingOperation();
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(steps, (Log{"W.cancel", "A.undo"}));
    EXPECT_FALSE(context.currentOperation);

    steps.clear();
    // A now lies on the redo stack, left there by the undo above, so the redo has something to
    // run.
    startWaitingOperation();
    ASSERT_TRUE(history->redo());
    EXPECT_EQ(steps, (Log{"W.cancel", "A.redo"}));
    EXPECT_FALSE(context.currentOperation);
}

TEST_F(OperationHistoryTest, NullOperationIsNotPushed)
{
    history->pushOperation(boost::shared_ptr<Core::Operations::ObjectOperation>());
    // False here shows that the stack stayed empty; a stored null would be taken for an operation
    // by the next undo.
    EXPECT_FALSE(history->undo());
    EXPECT_TRUE(notifications.empty());
}

} // namespace
