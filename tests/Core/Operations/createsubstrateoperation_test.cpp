/*
 * Runs the create-substrate operation through a real application context, with a scripted observer
 * answering in place of the dialog, and checks the document, the undo history and the console
 * lines afterwards. The fixture registers a builder under id 2; activating that id builds the
 * operation, whose observer looks it up as the context's current operation and passes it to the
 * test's callback. The callback sets a box or a sphere, or is empty to play a rejected dialog.
 * Activation has finished when the helper returns, so the tests can inspect the outcome at once.
 */
#include "Core/Operations/createsubstrateoperation.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/applicationcontext.h"
#include "UI/testoperations.h"
#include "Util/busyscope.h"
#include "Util/iobserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Core::Operations::CreateSubstrateOperation;
using TestSupport::ConsoleRecorder;
using TestSupport::Log;

namespace {

// Stands in for the dialog: hands the operation whatever the test scripts.
class ScriptedSubstrateObserver : public Util::IObserver
{
public:
    // The context is borrowed, not owned: it must outlive this observer. An empty answer is
    // allowed and plays a dialog that was rejected.
    ScriptedSubstrateObserver(ApplicationContext* context,
                              std::function<void(CreateSubstrateOperation&)> answer)
        : context(context), answer(std::move(answer))
    {
    }
    void notify() override
    {
        // Counted before the cast, so a notification that finds no create-substrate operation
        // still shows up in the tests' call counts.
        ++calls;
        auto operation =
            boost::dynamic_pointer_cast<CreateSubstrateOperation>(context->currentOperation);
        // Both parts are needed: the cast gives null for another kind of operation or none, and
        // calling an empty std::function would throw.
        if (operation && answer)
            answer(*operation);
    }
    int calls = 0;

private:
    ApplicationContext* context;
    std::function<void(CreateSubstrateOperation&)> answer;
};

class CreateSubstrateOperationTest : public testing::Test
{
protected:
    // The recorder is built from the context's console input, which works because context is
    // declared first and members are initialised in declaration order.
    CreateSubstrateOperationTest()
        : factory(new TestSupport::TestFactory),
          console(new ConsoleRecorder(context.getConsoleInput()))
    {
        context.setOperationFactory(factory);
        context.getConsoleInput()->addObserver(console);
    }

    // Activates a create-substrate operation whose dialog answers as given.
    boost::shared_ptr<CreateSubstrateOperation>
    run(std::function<void(CreateSubstrateOperation&)> answer)
    {
        boost::shared_ptr<CreateSubstrateOperation> made;
        // A new observer for each run, so its call count starts at 0 even when one test runs
        // several operations.
        observer.reset(new ScriptedSubstrateObserver(&context, answer));
        // The builder refers to the local variable made, so it may be called only while run is
        // executing. A later run replaces it under the same id.
        factory->builders[2] = [this, &made] {
            made.reset(new CreateSubstrateOperation(&context));
            made->setObserver(observer);
            return made;
        };
        context.activateOperation(2);
        return made;
    }

    // Declared first and therefore destroyed last, after the observer that keeps a plain pointer
    // to it.
    ApplicationContext context;
    boost::shared_ptr<TestSupport::TestFactory> factory;
    boost::shared_ptr<ConsoleRecorder> console;
    boost::shared_ptr<ScriptedSubstrateObserver> observer;
};

TEST_F(CreateSubstrateOperationTest, AcceptedBoxIsAddedAndUndoneAndRedone)
{
    // Material 3 in a volume of 4 x 5 x 6 cells. The box starts at (1, 0, 2) and asks for 2 x 5 x
    // 9 cells, so in z it would reach 11 and is cut off at the volume's end, 6.
    const auto operation = run([](CreateSubstrateOperation& op) {
        op.setBox(3, 4, 5, 6, Util::Vector3D(10, 20, 30), 1, 0, 2, 2, 5, 9);
    });
    ASSERT_TRUE(operation);
    EXPECT_EQ(observer->calls, 1);
    EXPECT_EQ(console->lines, (Log{"Create Substrate: substrate created successfully."}));
    EXPECT_FALSE(context.currentOperation);
    EXPECT_EQ(context.getOperationHistory()->getUndoName(), "Create Substrate");
    EXPECT_EQ(operation->getId(), 2);

    const auto objects = context.getDocument()->getObjects();
    ASSERT_EQ(objects.size(), 1u);
    const auto volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects.front());
    ASSERT_TRUE(volume);
    // The operation and the document must share one object, not hold equal copies.
    EXPECT_EQ(volume, operation->getVolume());
    EXPECT_EQ(volume->getSizeX(), 4u);
    EXPECT_EQ(volume->getSizeY(), 5u);
    EXPECT_EQ(volume->getSizeZ(), 6u);
    EXPECT_EQ(volume->getPosition().y, 20.0);
    // The pointer to the cells is used only between lockVoxels and unlockVoxels, so the count is
    // taken first and checked after the unlock.
    const Model::Automaton::Voxel* cells = volume->lockVoxels();
    std::size_t filled = 0;
    for (std::size_t i = 0; i < volume->getCellCount(); ++i)
        filled += cells[i].getMaterialId() == 3;
    volume->unlockVoxels();
    EXPECT_EQ(filled, 2u * 5u * 4u); // x 1..2, every y, z 2..5

    ASSERT_TRUE(context.getOperationHistory()->undo());
    EXPECT_TRUE(context.getDocument()->getObjects().empty());
    EXPECT_EQ(context.getOperationHistory()->getRedoName(), "Create Substrate");
    ASSERT_TRUE(context.getOperationHistory()->redo());
    ASSERT_EQ(context.getDocument()->getObjects().size(), 1u);
    // Redo must bring back the very same volume. A rebuilt one with equal cells would fail this
    // pointer comparison.
    EXPECT_EQ(context.getDocument()->getObjects().front(), volume);
}

// Building the volume runs in one busy time, for which the window shows a
// wait cursor; the dialog comes before it.
TEST_F(CreateSubstrateOperationTest, BuildingRunsInOneBusyTime)
{
    std::vector<std::string> events;
    // Each handler records how many objects the document holds at that moment, which places the
    // adding of the volume inside or outside the busy time.
    Util::BusyScope::setHandlers(
        [this, &events] {
            events.push_back("begin " + std::to_string(context.getDocument()->getObjects().size()));
        },
        [this, &events] {
            events.push_back("end " + std::to_string(context.getDocument()->getObjects().size()));
        });
    run([&events](CreateSubstrateOperation& op) {
        events.push_back("dialog");
        op.setBox(3, 4, 5, 6, Util::Vector3D(), 1, 0, 2, 2, 5, 9);
    });
    // The handlers are shared by the whole program and refer to this test's local events, so they
    // must be removed before the test ends.
    Util::BusyScope::setHandlers(nullptr, nullptr);
    // From 0 objects at the start to 1 at the end: the volume is added before the busy time
    // closes. A second busy time would add further entries and fail.
    EXPECT_EQ(events, (std::vector<std::string>{"dialog", "begin 0", "end 1"}));
}

TEST_F(CreateSubstrateOperationTest, AcceptedSphereIsBuiltFromItsCentreAndRadius)
{
    const auto operation = run([](CreateSubstrateOperation& op) {
        // Radius 1 around cell (5, 5, 5) takes the centre and its six face neighbours at distance
        // 1. Edge neighbours lie at about 1.41 and stay out, which makes 7 cells.
        op.setSphere(5, 11, 11, 11, Util::Vector3D(), 5, 5, 5, 1);
    });
    ASSERT_TRUE(operation && operation->getVolume());
    const auto volume = operation->getVolume();
    const Model::Automaton::Voxel* cells = volume->lockVoxels();
    std::size_t filled = 0;
    for (std::size_t i = 0; i < volume->getCellCount(); ++i)
        filled += cells[i].getMaterialId() == 5;
    const bool centre = cells[volume->index(5, 5, 5)].getMaterialId() == 5;
    volume->unlockVoxels();
    EXPECT_EQ(filled, 7u);
    EXPECT_TRUE(centre);
}

TEST_F(CreateSubstrateOperationTest, RejectedDialogCancelsSilently)
{
    // The null answer leaves the operation without a shape, so it must end with no message, no
    // object and no undo entry.
    const auto operation = run(nullptr);
    ASSERT_TRUE(operation);
    EXPECT_EQ(observer->calls, 1);
    EXPECT_TRUE(console->lines.empty());
    EXPECT_FALSE(context.currentOperation);
    EXPECT_TRUE(context.getDocument()->getObjects().empty());
    EXPECT_EQ(context.getOperationHistory()->getUndoName(), "");
    EXPECT_FALSE(operation->getVolume());
}

// The dialog allows 10000 cells per axis, far more than any memory holds;
// such a volume is refused with a message instead of a crash.
TEST_F(CreateSubstrateOperationTest, VolumeTooLargeForMemoryIsRefused)
{
    // The box asks for 10^12 cells. The sphere's 70000 x 70000 = 4,900,000,000 cells exceed 32
    // bits, where the product would wrap to 605,032,704 and look affordable, so the count has to
    // be formed in a wider type.
    const struct
    {
        const char* name;
        std::function<void(CreateSubstrateOperation&)> answer;
        const char* line;
    } cases[] = {
        {"box",
         [](CreateSubstrateOperation& op) {
             op.setBox(1, 10000, 10000, 10000, Util::Vector3D(), 0, 0, 0, 10000, 10000, 30);
         },
         "Create Substrate: There is not enough memory for a cell volume of 10000 x 10000 x 10000 "
         "cells. Operation canceled."},
        {"sphere",
         [](CreateSubstrateOperation& op) {
             op.setSphere(1, 70000, 70000, 1, Util::Vector3D(), 0, 0, 0, 50);
         },
         "Create Substrate: There is not enough memory for a cell volume of 70000 x 70000 x 1 "
         "cells. Operation canceled."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives as long as the fixture, so the previous case's line has to go before
        // the exact comparison below.
        console->lines.clear();
        const auto operation = run(c.answer);
        ASSERT_TRUE(operation);
        EXPECT_EQ(console->lines, (Log{c.line}));
        EXPECT_FALSE(context.currentOperation);
        EXPECT_TRUE(context.getDocument()->getObjects().empty());
        EXPECT_EQ(context.getOperationHistory()->getUndoName(), "");
    }
}

TEST_F(CreateSubstrateOperationTest, CancelEndsTheOperationWithoutALine)
{
    CreateSubstrateOperation operation(&context);
    EXPECT_EQ(operation.getName(), "Create Substrate");
    boost::shared_ptr<CreateSubstrateOperation> running(new CreateSubstrateOperation(&context));
    // Set directly instead of through activateOperation, so no observer is asked and the cancel
    // meets an operation that is still waiting.
    context.currentOperation = running;
    context.cancelCurrentOperation();
    EXPECT_FALSE(context.currentOperation);
    EXPECT_TRUE(console->lines.empty());
}

} // namespace
