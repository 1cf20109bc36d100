/*
 * Checks how an ApplicationContext runs operations: activation by id, the cancel of the one still
 * running, what an end does to history, selection and update observers, and how long operations
 * and scratch files live. The fixture installs a factory whose builders are lambdas set by each
 * test, and a recorder that collects the console's messages. Operations write their steps to one
 * shared log and run the hooks onStart, onCancel and onFinish, through which they call back into
 * the context to end themselves. A builder must stand under an id before that id is activated;
 * otherwise the context ends up idle.
 */
#include "Model/Automaton/totalvolume.h"
#include "UI/applicationcontext.h"
#include "testoperations.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

using TestSupport::ConsoleRecorder;
using TestSupport::LifeProbe;
using TestSupport::Log;
using TestSupport::PlainOperation;
using TestSupport::TaggingObserver;
using TestSupport::TestFactory;
using TestSupport::UndoableOperation;

namespace {

class ApplicationContextTest : public ::testing::Test
{
protected:
    ApplicationContextTest()
        : factory(new TestFactory), console(new ConsoleRecorder(context.getConsoleInput()))
    {
        context.setOperationFactory(factory);
        context.getConsoleInput()->addObserver(console);
    }

    // An operation in the style of the process steps: its start prompts and
    // waits for Enter; its cancel prints its cancel line, releases the
    // console and ends itself.
    template <typename Operation> void makeWaiting(const boost::shared_ptr<Operation>& operation)
    {
        // The hooks are stored in the operation itself, so they capture a raw pointer: a
        // shared_ptr captured here would make the operation own itself, and it would never be
        // destroyed.
        Operation* raw = operation.get();
        ConsoleInput* input = context.getConsoleInput();
        operation->onStart = [this, raw, input] {
            input->printMessage(raw->getName() + ": Select a cell volume and press Enter/Return.");
            input->waitForEnter(raw);
        };
        // The console is released before the context hears of the end. If the operation were still
        // the receiver when the next one asks for input, that request would run its finish step as
        // well.
        operation->onCancel = [this, raw, input] {
            input->printMessage(raw->getName() + ": Operation canceled.");
            input->reset();
            context.operationCanceled();
        };
    }

    void registerWaiting(unsigned id, const std::string& name)
    {
        // Each activation builds a fresh operation. The name is captured by value because the
        // builder runs later, when the caller's string may be gone.
        factory->builders[id] = [this, name] {
            boost::shared_ptr<PlainOperation> operation(new PlainOperation(name, &steps));
            makeWaiting(operation);
            return operation;
        };
    }

    // Declared before console, whose initialiser already takes the console input from it; members
    // are initialised in the order of their declaration.
    ApplicationContext context;
    boost::shared_ptr<TestFactory> factory;
    boost::shared_ptr<ConsoleRecorder> console;
    Log steps;
};

TEST_F(ApplicationContextTest, ActivationCancelsTheRunningOperationFirst)
{
    registerWaiting(13, "Isotropic Deposition");
    registerWaiting(14, "Isotropic Etching");

    context.activateOperation(13);
    context.activateOperation(14);

    // The cancel line of 13 has to stand before the prompt of 14. A context that started the new
    // operation first would swap the last two lines.
    EXPECT_EQ(console->lines,
              (Log{"Isotropic Deposition: Select a cell volume and press Enter/Return.",
                   "Isotropic Deposition: Operation canceled.",
                   "Isotropic Etching: Select a cell volume and press Enter/Return."}));
    ASSERT_TRUE(context.currentOperation);
    EXPECT_EQ(context.currentOperation->getName(), "Isotropic Etching");

    // Enter now reaches the new operation only.
    steps.clear();
    context.getConsoleInput()->processConsoleLine("");
    // Both operations write to the same log, so this single entry also shows that no step of the
    // cancelled one ran.
    EXPECT_EQ(steps, Log{"Isotropic Etching.start"});
}

TEST_F(ApplicationContextTest, UnknownIdLeavesTheContextIdle)
{
    registerWaiting(13, "Isotropic Deposition");
    context.activateOperation(13);
    // No builder stands under 5. The running operation is cancelled all the same, and nothing
    // takes its place.
    context.activateOperation(5);
    EXPECT_FALSE(context.currentOperation);
    EXPECT_EQ(console->lines.back(), "Isotropic Deposition: Operation canceled.");

    // Now the context is idle already, so there is neither an operation to cancel nor one to
    // start.
    context.activateOperation(5);
    EXPECT_FALSE(context.currentOperation);
}

TEST_F(ApplicationContextTest, FinishingPushesOnlyUndoableOperations)
{
    // Both operations end inside their own start step, so the context is idle again as soon as
    // activateOperation returns.
    factory->builders[1] = [this] {
        boost::shared_ptr<PlainOperation> operation(new PlainOperation("Save", &steps));
        operation->onStart = [this] { context.operationFinished(); };
        return operation;
    };
    factory->builders[2] = [this] {
        boost::shared_ptr<UndoableOperation> operation(
            new UndoableOperation("Move Objects", &steps));
        operation->onStart = [this] { context.operationFinished(); };
        return operation;
    };
    OperationHistory* history = context.getOperationHistory();

    context.activateOperation(1);
    EXPECT_FALSE(context.currentOperation);
    // The plain operation left no entry, which shows as an empty undo name.
    EXPECT_EQ(history->getUndoName(), "");

    context.activateOperation(2);
    EXPECT_FALSE(context.currentOperation);
    EXPECT_EQ(history->getUndoName(), "Move Objects");

    // Finishing an undoable operation empties the redo stack.
    ASSERT_TRUE(history->undo());
    // The undo moved the entry to the redo side. With a name seen here, the empty one below can
    // only come from the second activation.
    EXPECT_EQ(history->getRedoName(), "Move Objects");
    context.activateOperation(2);
    EXPECT_EQ(history->getRedoName(), "");
}

TEST_F(ApplicationContextTest, EndingClearsTheSelectionAndNotifiesInOrder)
{
    Log updates;
    context.getUpdateObservers()->push_back(
        boost::shared_ptr<Util::IObserver>(new TaggingObserver(&updates, "first")));
    context.getUpdateObservers()->push_back(
        boost::shared_ptr<Util::IObserver>(new TaggingObserver(&updates, "second")));

    boost::shared_ptr<Model::Automaton::TotalVolume> volume(new Model::Automaton::TotalVolume(
        1, 1, 1, 1, 1, 1, Util::Vector3D(0, 0, 0), std::vector<unsigned>(1, 1)));
    context.getDocument()->addObject(volume);
    SelectionManager* selection = context.getSelectionManager();
    selection->setSelectionMode(true);
    const std::uint32_t hit[] = {1, 0, 0, static_cast<std::uint32_t>(volume->getId())};
    selection->applyPickResult(1, hit, 4);
    // Without this the checks after the operation would also hold for a volume that was never
    // selected.
    ASSERT_TRUE(volume->isSelected());

    factory->builders[1] = [this] {
        boost::shared_ptr<PlainOperation> operation(new PlainOperation("Cut", &steps));
        // The end comes through a cancel, so clearing the selection and telling the observers do
        // not depend on a successful finish.
        operation->onStart = [this] { context.operationCanceled(); };
        return operation;
    };
    context.activateOperation(1);

    EXPECT_FALSE(volume->isSelected());
    EXPECT_TRUE(context.getInteractionState()->getSelectedObjects().empty());
    EXPECT_TRUE(selection->getSelectionMode()) << "ending an operation keeps the mode";
    // Both observers append their tag to one log, so equality shows that they were told in the
    // order they were added, and once each.
    EXPECT_EQ(updates, (Log{"first", "second"}));
}

// Every path that runs a step keeps the operation alive until the step
// returns, even when the step ends the operation and drops the last other
// reference to it.
TEST_F(ApplicationContextTest, OperationEndingItselfInsideItsStepIsSafe)
{
    struct Case
    {
        const char* path;
        // The operation is passed as a raw pointer: a shared_ptr would keep it alive and hide the
        // moment of its destruction.
        std::function<void(ApplicationContext&, PlainOperation*, LifeProbe&)> drive;
    };
    const Case cases[] = {
        {"start from activation",
         [](ApplicationContext& context, PlainOperation* operation, LifeProbe&) {
             operation->onStart = [&context] { context.operationFinished(); };
             context.activateOperation(1);
         }},
        {"cancel through the context",
         [](ApplicationContext& context, PlainOperation* operation, LifeProbe& probe) {
             context.activateOperation(1);
             // The builder has given its reference away, so it is the context that keeps the
             // waiting operation alive here.
             EXPECT_FALSE(probe.destroyed);
             operation->onCancel = [&context] { context.operationCanceled(); };
             context.cancelCurrentOperation();
         }},
        {"cancel by activating another operation",
         [](ApplicationContext& context, PlainOperation* operation, LifeProbe&) {
             context.activateOperation(1);
             operation->onCancel = [&context] { context.operationCanceled(); };
             // No builder stands under 99, so this only cancels the running operation and leaves
             // the context idle, as the check after each case expects.
             context.activateOperation(99);
         }},
        {"start from the console",
         [](ApplicationContext& context, PlainOperation* operation, LifeProbe&) {
             ConsoleInput* input = context.getConsoleInput();
             operation->onStart = [input, operation] { input->waitForEnter(operation); };
             context.activateOperation(1);
             // The first start only waited for Enter. The hook is exchanged while no step is
             // running, so that the second start, caused by the empty line, ends the operation.
             operation->onStart = [&context, input] {
                 input->reset();
                 context.operationCanceled();
             };
             input->processConsoleLine("");
         }},
        {"finish of a displaced console receiver",
         [](ApplicationContext& context, PlainOperation* operation, LifeProbe&) {
             ConsoleInput* input = context.getConsoleInput();
             operation->onStart = [input, operation] { input->waitForEnter(operation); };
             context.activateOperation(1);
             // This step is reached from the console: the request of the other operation displaces
             // the receiver and runs its finish, without a call to the context beforehand.
             operation->onFinish = [&context, input] {
                 input->reset();
                 context.operationFinished();
             };
             Log otherSteps;
             PlainOperation other("other", &otherSteps);
             input->waitForEnter(&other);
             // The other operation lives on the stack, so it is taken off the console before it
             // goes out of scope.
             input->reset();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Declared before the operation, so that it is still there when the operation is destroyed
        // and reports to it.
        LifeProbe probe;
        boost::shared_ptr<PlainOperation> prepared(new PlainOperation("Self", &steps));
        prepared->probe = &probe;
        PlainOperation* raw = prepared.get();
        // The factory hands out the prepared operation and keeps no reference.
        factory->builders[1] = [&prepared] {
            // After the reset handOut is the only reference, and it passes to the caller with the
            // return.
            boost::shared_ptr<Core::Operations::Operation> handOut = prepared;
            prepared.reset();
            return handOut;
        };
        c.drive(context, raw, probe);
        // Destroyed, but not inside a step: together the two flags place the destruction between
        // the end of the step and this line.
        EXPECT_FALSE(probe.destroyedInsideStep);
        EXPECT_TRUE(probe.destroyed) << "nobody should hold the ended operation";
        EXPECT_FALSE(context.currentOperation);
    }
}

TEST_F(ApplicationContextTest, ScratchFilesLiveExactlyAsLongAsTheContext)
{
    // The group captures a decimal number without leading zeros: undo0.temp and undo417.temp
    // match, undo007.temp does not.
    const QRegularExpression undoName("^undo(0|[1-9][0-9]*)\\.temp$");
    const QRegularExpression redoName("^redo(0|[1-9][0-9]*)\\.temp$");
    // Copies of the names, as the registry they come from is gone when the last checks need them.
    QString undoPath;
    QString redoPath;
    {
        // A context with a scope of its own, since the fixture's lives on beyond the end of the
        // test body.
        ApplicationContext own;
        undoPath = own.getPersistenceRegistry()->getUndoFilePath();
        redoPath = own.getPersistenceRegistry()->getRedoFilePath();
        const QRegularExpressionMatch undoMatch = undoName.match(undoPath);
        const QRegularExpressionMatch redoMatch = redoName.match(redoPath);
        ASSERT_TRUE(undoMatch.hasMatch()) << undoPath.toStdString();
        ASSERT_TRUE(redoMatch.hasMatch()) << redoPath.toStdString();
        // The two files of one context carry the same number.
        EXPECT_EQ(undoMatch.captured(1), redoMatch.captured(1));
        EXPECT_LE(undoMatch.captured(1).toInt(), 32767);

        // Relative names: the files stand in the working directory.
        for (const QString& path : {undoPath, redoPath}) {
            const QFileInfo info(QDir::current(), path);
            EXPECT_TRUE(info.exists()) << path.toStdString();
            EXPECT_EQ(info.size(), 0);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(undoPath));
    EXPECT_FALSE(QFileInfo::exists(redoPath));
}

TEST_F(ApplicationContextTest, ContextsMadeInTheSameSecondGetDifferentFiles)
{
    // Made one right after the other, so names drawn from the time in whole seconds alone would
    // clash. Pointers let the first context end while the second lives on.
    std::unique_ptr<ApplicationContext> first(new ApplicationContext);
    std::unique_ptr<ApplicationContext> second(new ApplicationContext);
    const QString paths[] = {first->getPersistenceRegistry()->getUndoFilePath(),
                             first->getPersistenceRegistry()->getRedoFilePath(),
                             second->getPersistenceRegistry()->getUndoFilePath(),
                             second->getPersistenceRegistry()->getRedoFilePath()};
    EXPECT_NE(paths[0], paths[2]);
    EXPECT_NE(paths[1], paths[3]);
    for (const QString& path : paths)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    // A context removes its own two files and leaves those of the other in place.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(paths[0]));
    EXPECT_FALSE(QFileInfo::exists(paths[1]));
    EXPECT_TRUE(QFileInfo::exists(paths[2]));
    EXPECT_TRUE(QFileInfo::exists(paths[3]));
}

} // namespace
