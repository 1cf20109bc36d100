/*
 * Runs the move, copy and delete operations through the main window and checks the console text,
 * the document's objects and the undo history. Each operation begins with a menu action; without a
 * selection it first asks for one, then Enter leads on to the next step, and move and copy go on
 * to read a displacement from the console. The fixture turns picks, typed lines and Escape into
 * calls on the presenter, and the recorded console lines show which steps took place. The order in
 * which objects stand in the document matters, since several tests compare the whole list.
 */
#include "Core/Operations/copyobject.h"
#include "Core/Operations/deleteobject.h"
#include "Core/Operations/moveobject.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/document.h"
#include "UI/mainwindow.h"
#include "UI/mainwindowfixture.h"
#include "UI/mainwindowpresenter.h"
#include "UI/testoperations.h"
#include "support/testvolumes.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using TestSupport::Log;
using TestSupport::materialIds;
using Volume = Model::Automaton::TotalVolume;

namespace {

// A main window with two volumes, driven as a user does: menu actions,
// clicks in the view (the pick result the view hands over), lines typed into
// the console and Enter, Escape, Undo and Redo.
class EditOperationsTest : public TestSupport::RecordingMainWindowFixture
{
protected:
    void SetUp() override
    {
        RecordingMainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        input = presenter->getConsoleWindow()->findChild<QLineEdit*>("linCommand");
        ASSERT_NE(input, nullptr);
        // The first volume stands at the origin and the second at (5, 5, 5), so a shift shows
        // directly in their positions. Adding a before b fixes the order that the list comparisons
        // expect.
        a.reset(new Volume(2, 1, 1, 1, 1, 1, Util::Vector3D(0, 0, 0), {1, 3}));
        b.reset(new Volume(1, 1, 2, 1, 1, 1, Util::Vector3D(5, 5, 5), {4, 4}));
        context->getDocument()->addObject(a);
        context->getDocument()->addObject(b);
    }
    void trigger(const char* name)
    {
        QAction* found = window->findChild<QAction*>(name);
        ASSERT_NE(found, nullptr) << name;
        found->trigger();
    }
    // A click on the object while selection mode is on.
    void click(const boost::shared_ptr<Model::Object>& object)
    {
        // The last entry names the object hit by its id, and the 4 passed along is the length of
        // the array.
        const std::uint32_t hit[4] = {1, 0, 0, std::uint32_t(object->getId())};
        presenter->getSelectionManager()->applyPickResult(1, hit, 4);
    }
    void select(std::initializer_list<boost::shared_ptr<Model::Object>> objects)
    {
        // The mode must be on before the picks are handed over. It is left on here; the operation
        // started next ends it.
        presenter->setSelectionMode(true);
        for (const auto& object : objects)
            click(object);
    }
    // Sets the whole line and reports Enter to the presenter without key events. An empty string
    // stands for Enter alone.
    void type(const char* line)
    {
        input->setText(line);
        presenter->enterPressed();
    }
    void escape() { presenter->cancelPressed(); }
    bool selectionMode() { return presenter->getSelectionManager()->getSelectionMode(); }
    std::list<boost::shared_ptr<Model::Object>> objects()
    {
        return context->getDocument()->getObjects();
    }
    QString undoText() { return window->findChild<QAction*>("actionUndo")->text(); }

    QLineEdit* input = nullptr;
    boost::shared_ptr<Volume> a;
    boost::shared_ptr<Volume> b;
};

TEST_F(EditOperationsTest, MoveWithoutSelectionAsksPicksAndMoves)
{
    trigger("actionMove");
    EXPECT_TRUE(selectionMode());
    EXPECT_TRUE(window->findChild<QAction*>("actionSelect")->isChecked());
    // Enter with nothing selected repeats the prompt, which is why the log below holds the same
    // line twice. Only after the pick does Enter lead on to the displacement.
    type("");
    click(a);
    type("");
    EXPECT_FALSE(selectionMode());
    EXPECT_TRUE(a->isMoving());
    // A line that is not three numbers is refused, but the operation goes on waiting, so the next
    // line is still taken as the displacement.
    type("ten, 0, 0");
    type("10, 0, -2.5");
    EXPECT_EQ(console->lines,
              (Log{"Move: Select the object(s) to be moved and press Enter/Return",
                   "Move: Select the object(s) to be moved and press Enter/Return",
                   "Move: Left click or enter the distance into the console (x, y, z):",
                   "Invalid entry. Enter the x, y, z coordinates.", "Move: Object(s) moved"}));
    EXPECT_EQ(a->getPosition().x, 10.0);
    EXPECT_EQ(a->getPosition().z, -2.5);
    EXPECT_FALSE(a->isMoving());
    EXPECT_FALSE(a->isSelected());
    // The object that was not picked keeps its place.
    EXPECT_EQ(b->getPosition().x, 5.0);
    EXPECT_EQ(undoText(), "Undo Move Objects");
    // A finished operation must no longer be the current one.
    EXPECT_FALSE(context->currentOperation);

    trigger("actionUndo");
    EXPECT_EQ(a->getPosition().x, 0.0);
    EXPECT_EQ(a->getPosition().z, 0.0);
    trigger("actionRedo");
    EXPECT_EQ(a->getPosition().x, 10.0);
    EXPECT_EQ(a->getPosition().z, -2.5);
}

TEST_F(EditOperationsTest, MoveShiftsEverySelectedObjectAndUndoShiftsThemBack)
{
    select({a, b});
    trigger("actionMove");
    EXPECT_FALSE(selectionMode());
    type("10, 0, 0");
    EXPECT_EQ(console->lines,
              (Log{"Move: Left click or enter the distance into the console (x, y, z):",
                   "Move: Object(s) moved"}));
    // The displacement is added to each position, not set as a target: 0 + 10 is 10 and 5 + 10 is
    // 15. Undo takes the same amount off again.
    EXPECT_EQ(a->getPosition().x, 10.0);
    EXPECT_EQ(b->getPosition().x, 15.0);
    trigger("actionUndo");
    EXPECT_EQ(a->getPosition().x, 0.0);
    EXPECT_EQ(b->getPosition().x, 5.0);
    EXPECT_EQ(b->getPosition().y, 5.0);
    trigger("actionRedo");
    EXPECT_EQ(b->getPosition().x, 15.0);
}

TEST_F(EditOperationsTest, EscapeWhileMoveWaitsCancelsOnce)
{
    select({a});
    trigger("actionMove");
    escape();
    EXPECT_FALSE(a->isMoving());
    EXPECT_EQ(a->getPosition().x, 0.0);
    // Another operation after the cancel finds nothing left to cancel.
    trigger("actionDelete");
    // Escape now reaches the delete alone. The line typed afterwards has no operation to go to, so
    // the log ends with the second cancel and nothing moves.
    escape();
    type("10, 0, 0");
    EXPECT_EQ(console->lines,
              (Log{"Move: Left click or enter the distance into the console (x, y, z):",
                   "Move: Operation canceled",
                   "Delete: Select the objects to be deleted and press Return/Enter",
                   "Delete: Operation canceled."}));
    EXPECT_EQ(a->getPosition().x, 0.0);
    EXPECT_EQ(objects().size(), 2u);
    // Cancelled operations leave nothing to undo.
    EXPECT_FALSE(window->findChild<QAction*>("actionUndo")->isEnabled());
}

// Started again without a displacement (as the view would on a click), the
// operation gives the console up and waits for the destination instead.
TEST_F(EditOperationsTest, MoveWithoutATypedDisplacementWaitsForTheDestination)
{
    select({a});
    trigger("actionMove");
    // Kept so that the test can start the same operation again and later check that it is still
    // the current one.
    const auto move = context->currentOperation;
    ASSERT_TRUE(move);
    move->start();
    type("10, 0, 0");
    EXPECT_EQ(a->getPosition().x, 0.0) << "the console no longer feeds the move";
    EXPECT_EQ(context->currentOperation, move);
    escape();
    EXPECT_EQ(console->lines,
              (Log{"Move: Left click or enter the distance into the console (x, y, z):",
                   "Move: Left click on destination.", "Move: Operation canceled"}));
    EXPECT_FALSE(a->isMoving());
}

TEST_F(EditOperationsTest, CopyAddsDisplacedClonesThatUndoTakesAway)
{
    select({a});
    trigger("actionCopy");
    EXPECT_EQ(objects().size(), 2u) << "the clone joins only when the copy is done";
    type("0, 5, 0");
    EXPECT_EQ(console->lines,
              (Log{"Copy: Left click or enter the distance into the console (x, y, z):",
                   "Copy: Object(s) copied"}));
    const auto all = objects();
    ASSERT_EQ(all.size(), 3u);
    // The clone is appended, so it is the last object in the document.
    const auto copy = boost::dynamic_pointer_cast<Volume>(all.back());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, a);
    // The clone gets an id of its own, higher than that of the object added last.
    EXPECT_GT(copy->getId(), b->getId());
    EXPECT_EQ(copy->getPosition().y, 5.0);
    EXPECT_EQ(a->getPosition().y, 0.0);
    EXPECT_EQ(materialIds(*copy), (std::vector<unsigned>{1, 3}));
    EXPECT_FALSE(copy->isMoving());
    EXPECT_EQ(undoText(), "Undo Copy Objects");

    trigger("actionUndo");
    EXPECT_EQ(objects(), (std::list<boost::shared_ptr<Model::Object>>{a, b}));
    trigger("actionRedo");
    // The pointers are compared, so redo has to bring back the same clone and not make another.
    EXPECT_EQ(objects(), (std::list<boost::shared_ptr<Model::Object>>{a, b, copy}));
}

TEST_F(EditOperationsTest, CopyWithoutSelectionAndCancelledCopyAddNothing)
{
    trigger("actionCopy");
    EXPECT_TRUE(selectionMode());
    click(b);
    type("");
    escape();
    EXPECT_EQ(console->lines,
              (Log{"Copy: Select the object(s) to be copied and press Enter",
                   "Copy: Left click or enter the distance into the console (x, y, z):",
                   "Copy: Operation canceled"}));
    EXPECT_EQ(objects().size(), 2u);
    // A second Escape finds no operation and logs nothing, so the count stays at three lines.
    escape();
    EXPECT_EQ(console->lines.size(), 3u);
    EXPECT_FALSE(window->findChild<QAction*>("actionUndo")->isEnabled());
}

TEST_F(EditOperationsTest, DeleteRemovesTheSelectionAndUndoBringsItBackLast)
{
    select({a});
    // With a selection in place the delete needs no Enter and is done when the action is
    // triggered.
    trigger("actionDelete");
    EXPECT_EQ(console->lines, (Log{"Delete: objects deleted."}));
    EXPECT_EQ(objects(), (std::list<boost::shared_ptr<Model::Object>>{b}));
    EXPECT_FALSE(selectionMode());
    EXPECT_EQ(undoText(), "Undo Delete Objects");
    trigger("actionUndo");
    // Undo appends the object at the end instead of restoring its old place, so {a, b} has become
    // {b, a}.
    EXPECT_EQ(objects(), (std::list<boost::shared_ptr<Model::Object>>{b, a}));
    trigger("actionRedo");
    EXPECT_EQ(objects(), (std::list<boost::shared_ptr<Model::Object>>{b}));
}

TEST_F(EditOperationsTest, DeleteWithoutSelectionWaitsAndIsCancelled)
{
    trigger("actionDelete");
    EXPECT_TRUE(selectionMode());
    type("");
    click(b);
    type("");
    EXPECT_EQ(console->lines,
              (Log{"Delete: Select the objects to be deleted and press Return/Enter",
                   "Delete: Select the objects to be deleted and press Return/Enter",
                   "Delete: objects deleted."}));
    EXPECT_EQ(objects(), (std::list<boost::shared_ptr<Model::Object>>{a}));

    // A delete still waiting when another operation takes the console over
    // ends as having found nothing.
    console->lines.clear();
    trigger("actionDelete");
    Log steps;
    TestSupport::PlainOperation other("Other", &steps);
    // Handing the console to another operation ends the waiting delete, which logs its own message
    // and stops being the current operation.
    context->getConsoleInput()->waitForEnter(&other);
    EXPECT_EQ(console->lines,
              (Log{"Delete: Select the objects to be deleted and press Return/Enter",
                   "Delete: Operation canceled, no selected objects."}));
    EXPECT_FALSE(context->currentOperation);
    // Only a is left, as b was deleted in the first half of the test.
    EXPECT_EQ(objects().size(), 1u);
    // The console was given a pointer to a local object, so it has to let go before that object is
    // destroyed at the end of the test.
    context->getConsoleInput()->reset();
}

} // namespace
