// The steps every process-step operation shares: how the start step finds
// its cell volume, when the finish step cancels, what it records, and how
// undo and redo restore the cells. The options dialog is stood in for by an
// observer that hands fixed values to the operation.

#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "Core/Operations/ElectrodepositionOperation/electrodepositionoperation.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionoperation.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingoperation.h"
#include "Core/Operations/processsteptestsupport.h"
#include "UI/applicationcontext.h"
#include "UI/testoperations.h"

#include <QFile>
#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace Core::Operations;
using StepTest::addOtherObject;
using StepTest::addVolume;
using StepTest::materials;
using StepTest::pick;
using StepTest::TotalVolume;
using TestSupport::ConsoleRecorder;
using TestSupport::Log;
using TestSupport::TestFactory;

// Stands in for a step's input observer: records what the user would see
// when the dialog opens and then hands over the values, or none when it
// has no answer (the dialog rejected).
class AnsweringObserver : public Util::IObserver
{
public:
    // Keeps a plain pointer without owning the context, so the context must outlive the observer.
    explicit AnsweringObserver(ApplicationContext* context) : context(context) {}

    // The state is recorded before the answer is given, because the answer hands values to the
    // operation and may change what the context shows.
    void notify() override
    {
        ++calls;
        selectedWhenAsked = context->getInteractionState()->getSelectedObjects().size();
        modeWhenAsked = context->getSelectionManager()->getSelectionMode();
        // Relies on the context having stored the operation as current before it asks for values.
        if (answer)
            answer(context->currentOperation);
    }

    std::function<void(const boost::shared_ptr<Operation>&)> answer;
    int calls = 0;
    // The starting values 99 and true differ from the 0 and false the tests expect, so an observer
    // that was never called cannot pass for one that saw a cleared selection.
    std::size_t selectedWhenAsked = 99;
    bool modeWhenAsked = true;

private:
    ApplicationContext* context;
};

// Drives real operations through the context as a user would: activate by id, pick objects, press
// Enter. Tests then read the console lines, the cells and the history.
class ProcessStepTest : public ::testing::Test
{
protected:
    ProcessStepTest()
        : factory(new TestFactory), console(new ConsoleRecorder(context.getConsoleInput())),
          observer(new AnsweringObserver(&context))
    {
        // The factory must be in place before the first activation, since activateOperation gets
        // its operation from the builders registered here.
        context.setOperationFactory(factory);
        context.getConsoleInput()->addObserver(console);
        registerStep<IsotropicFilmDepositionOperation>(13, "Isotropic Deposition");
        // The same class stands under two ids and differs only in the name it is given, which
        // shows in the console lines and the undo name.
        registerStep<IsotropicFilmDepositionOperation>(33, "CVD");
        registerStep<IsotropicFilmEtchingOperation>(14);
        registerStep<ElectrodepositionOperation>(15);
        registerStep<DopingOperation>(17);
        // By default the dialog is answered with a thickness of 1 of oxide.
        answerDeposition(1, 3);
    }

    // Stores a builder for the id. It runs on each activation and makes a new operation; the extra
    // constructor arguments are copied into it because they are used long after this call has
    // returned.
    template <typename Op, typename... Args> void registerStep(unsigned id, Args... args)
    {
        factory->builders[id] = [this, args...] {
            boost::shared_ptr<Op> operation(new Op(&context, args...));
            // The steps share one observer, so its call count covers whichever operation was
            // activated.
            operation->setObserver(observer);
            // Keeping a reference lets a test look at an operation after the context has let go of
            // it.
            built.push_back(operation);
            return operation;
        };
    }

    // Depositions get the values; any other step is left without (as if its
    // dialog were rejected).
    void answerDeposition(float thickness, unsigned material)
    {
        observer->answer = [thickness, material](const boost::shared_ptr<Operation>& current) {
            // The cast gives null for a step of another class. Returning without setting
            // parameters then has the same effect as a rejected dialog.
            auto operation = boost::dynamic_pointer_cast<IsotropicFilmDepositionOperation>(current);
            if (!operation)
                return;
            // The material comes first here, the reverse of the argument order of
            // answerDeposition.
            operation->setParameters({material, thickness});
        };
    }

    // A 3 x 3 x 3 volume with one silicon cell in the middle.
    boost::shared_ptr<TotalVolume> addSeedVolume()
    {
        return addVolume(context, 3, 3, 3, [](unsigned x, unsigned y, unsigned z) {
            return x == 1 && y == 1 && z == 1 ? 1u : 0u;
        });
    }

    // The seed volume after a deposition of thickness 1: the six face
    // neighbours of the middle cell hold the film.
    static std::vector<unsigned> seedWithFilm(TotalVolume& volume, unsigned film)
    {
        // Of the 27 cells, one is silicon, six hold the film and the other 20 stay 0. Cells that
        // touch the middle only by an edge or a corner are not covered at thickness 1.
        std::vector<unsigned> ids(volume.getCellCount(), 0);
        ids[volume.index(1, 1, 1)] = 1;
        // Goes through the volume's own index function, so the expectation does not depend on how
        // cells are laid out in memory.
        for (auto n : {volume.index(1, 1, 0), volume.index(1, 1, 2), volume.index(1, 0, 1),
                       volume.index(1, 2, 1), volume.index(0, 1, 1), volume.index(2, 1, 1)})
            ids[n] = film;
        return ids;
    }

    // Declared first and so destroyed last: the operations, the observer and the console recorder
    // below are built from it or hold pointers to it.
    ApplicationContext context;
    boost::shared_ptr<TestFactory> factory;
    boost::shared_ptr<ConsoleRecorder> console;
    boost::shared_ptr<AnsweringObserver> observer;
    std::vector<boost::shared_ptr<Operation>> built;
};

TEST_F(ProcessStepTest, TakesTheFirstSelectedCellVolumeAndClearsTheSelectionBeforeTheDialog)
{
    auto first = addSeedVolume();
    // An object that is no cell volume and is picked first, so the step has to pass over it.
    auto other = addOtherObject(context);
    auto second = addSeedVolume();
    const auto untouched = materials(*first);
    context.getSelectionManager()->setSelectionMode(true);
    // The picking order differs from the order in the document: second is added after first but
    // selected before it. A step that went by document order would fill the wrong volume.
    pick(context, *other);
    pick(context, *second);
    pick(context, *first);

    context.activateOperation(13);

    EXPECT_EQ(console->lines, (Log{"Isotropic Deposition: Cell volume selected.",
                                   "Isotropic Deposition: Operation finished."}));
    EXPECT_EQ(observer->calls, 1);
    // Zero selected objects and selection mode off, both as seen at the moment the dialog opens
    // and not merely afterwards.
    EXPECT_EQ(observer->selectedWhenAsked, 0u);
    EXPECT_FALSE(observer->modeWhenAsked);
    EXPECT_FALSE(second->isSelected());
    // The second volume was selected before the first one.
    EXPECT_EQ(materials(*second), seedWithFilm(*second, 3));
    EXPECT_EQ(materials(*first), untouched);
    EXPECT_FALSE(context.currentOperation);
    EXPECT_EQ(context.getOperationHistory()->getUndoName(), "Isotropic Deposition");
}

TEST_F(ProcessStepTest, TakesTheOnlyCellVolumeOfTheDocumentWithoutPrompt)
{
    auto volume = addSeedVolume();

    // Nothing was picked. With a single object in the document the step takes it without asking,
    // and the lines carry the name registered for id 33.
    context.activateOperation(33);

    EXPECT_EQ(console->lines, (Log{"CVD: Cell volume selected.", "CVD: Operation finished."}));
    EXPECT_EQ(observer->calls, 1);
    EXPECT_FALSE(context.getSelectionManager()->getSelectionMode());
    EXPECT_EQ(materials(*volume), seedWithFilm(*volume, 3));
    EXPECT_EQ(context.getOperationHistory()->getUndoName(), "CVD");
}

TEST_F(ProcessStepTest, WithSeveralObjectsPromptsUntilAVolumeIsPickedAndEnterPressed)
{
    // With two volumes and no selection there is no single candidate, so the operation has to wait
    // for the user.
    auto first = addSeedVolume();
    auto second = addSeedVolume();
    const auto untouched = materials(*first);

    context.activateOperation(13);
    EXPECT_EQ(console->lines,
              (Log{"Isotropic Deposition: Select a cell volume and press Enter/Return."}));
    EXPECT_TRUE(context.getSelectionManager()->getSelectionMode());
    // The options must not be asked for while the volume is still open.
    EXPECT_EQ(observer->calls, 0);

    // Enter with nothing selected asks again.
    context.getConsoleInput()->processConsoleLine("");
    EXPECT_EQ(console->lines.size(), 2u);
    EXPECT_EQ(console->lines.back(),
              "Isotropic Deposition: Select a cell volume and press Enter/Return.");

    // The later volume is picked, so falling back to the first one in the document would be
    // noticed.
    pick(context, *second);
    context.getConsoleInput()->processConsoleLine("");

    EXPECT_EQ(console->lines,
              (Log{"Isotropic Deposition: Select a cell volume and press Enter/Return.",
                   "Isotropic Deposition: Select a cell volume and press Enter/Return.",
                   "Isotropic Deposition: Cell volume selected.",
                   "Isotropic Deposition: Operation finished."}));
    EXPECT_EQ(observer->calls, 1);
    EXPECT_EQ(observer->selectedWhenAsked, 0u);
    EXPECT_FALSE(context.getSelectionManager()->getSelectionMode());
    EXPECT_EQ(materials(*second), seedWithFilm(*second, 3));
    EXPECT_EQ(materials(*first), untouched);

    // The finished operation no longer listens to the console.
    context.getConsoleInput()->processConsoleLine("");
    // The count stays at the four lines from before; an operation still attached would have
    // prompted again.
    EXPECT_EQ(console->lines.size(), 4u);
}

TEST_F(ProcessStepTest, EscapeWhileWaitingPrintsTheCancelLine)
{
    // Two volumes are needed to keep the step waiting; a single one would be taken at once.
    addSeedVolume();
    addSeedVolume();
    context.activateOperation(17);
    context.cancelCurrentOperation();
    EXPECT_EQ(console->lines, (Log{"Doping: Select a cell volume and press Enter/Return.",
                                   "Doping: Operation canceled."}));
    // Cancelling has to release the operation as well as print the line, so that the context is
    // free for the next one.
    EXPECT_FALSE(context.currentOperation);
    // Enter no longer reaches it.
    context.getConsoleInput()->processConsoleLine("");
    EXPECT_EQ(console->lines.size(), 2u);
}

TEST_F(ProcessStepTest, CancelsAtOnceWhenTheOnlyObjectIsNoCellVolume)
{
    addOtherObject(context);
    context.activateOperation(15);
    // The cancel line stands alone: no volume was selected, so neither a prompt nor a selection
    // line comes before it.
    EXPECT_EQ(console->lines, (Log{"Electroplating: Operation canceled."}));
    EXPECT_EQ(observer->calls, 0);
    EXPECT_FALSE(context.currentOperation);
    EXPECT_EQ(context.getOperationHistory()->getUndoName(), "");
}

TEST_F(ProcessStepTest, RejectedDialogCancelsAndRecordsNothing)
{
    const std::pair<unsigned, std::string> cases[] = {
        {13, "Isotropic Deposition"}, {33, "CVD"},    {14, "Isotropic Etching"},
        {15, "Electroplating"},       {17, "Doping"},
    };
    auto volume = addSeedVolume();
    const auto before = materials(*volume);
    // Removes the fixture's default answer, which would otherwise let the two depositions run.
    observer->answer = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        console->lines.clear();
        context.activateOperation(c.first);
        EXPECT_EQ(console->lines,
                  (Log{c.second + ": Cell volume selected.", c.second + ": Operation canceled."}));
        // Checked for each step, because the next activation in the loop should start with no
        // operation pending.
        EXPECT_FALSE(context.currentOperation);
    }
    // One check after the loop covers the five steps, since they worked on the same volume: a
    // change made by one of them would still show.
    EXPECT_EQ(materials(*volume), before);
    EXPECT_EQ(context.getOperationHistory()->getUndoName(), "");
    // -1 stands for a volume on which no step has been recorded.
    EXPECT_EQ(context.getVolumeOperationRegistry()->getLastOperation(volume->getId()), -1);
}

TEST_F(ProcessStepTest, DopingWithoutADopedMaterialCancelsInsteadOfEmptyingCells)
{
    // Silicon under empty space: doping with material 0 would empty the top
    // layers. An empty material list in the dialog gives 0.
    auto volume =
        addVolume(context, 3, 3, 4, [](unsigned, unsigned, unsigned z) { return z < 2 ? 1u : 0u; });
    const auto before = materials(*volume);
    observer->answer = [](const boost::shared_ptr<Operation>& current) {
        auto operation = boost::dynamic_pointer_cast<DopingOperation>(current);
        // A fatal assertion is possible in this lambda because it returns nothing; it stops before
        // a null operation is used.
        ASSERT_TRUE(operation);
        // Unlike a rejected dialog, this does hand over values. The operation itself has to refuse
        // the material 0.
        operation->setParameters({0, 1, {}});
    };
    context.activateOperation(17);
    // The volume is accepted first and the step cancelled afterwards, so both lines are expected.
    EXPECT_EQ(console->lines,
              (Log{"Doping: Cell volume selected.", "Doping: Operation canceled."}));
    EXPECT_EQ(materials(*volume), before);
    EXPECT_EQ(context.getOperationHistory()->getUndoName(), "");
    EXPECT_EQ(context.getVolumeOperationRegistry()->getLastOperation(volume->getId()), -1);
}

TEST_F(ProcessStepTest, DepositionsTakeSnapshotSerialsInOrderWhicheverEntryBuiltThem)
{
    addSeedVolume();
    // Ids 33 and 13 build the same class, with an etching activated between them to show that it
    // does not disturb the numbering of the depositions.
    context.activateOperation(33);
    context.activateOperation(14); // cancelled: no etching values
    context.activateOperation(13);
    // The builder appends in the order of activation, so index 1 is the cancelled etching. The
    // assertion guards the indexing that follows.
    ASSERT_EQ(built.size(), 3u);
    auto cvd = boost::dynamic_pointer_cast<UndoableProcessStepOperation>(built[0]);
    auto etching = boost::dynamic_pointer_cast<UndoableProcessStepOperation>(built[1]);
    auto isotropic = boost::dynamic_pointer_cast<UndoableProcessStepOperation>(built[2]);
    EXPECT_EQ(cvd->getSnapshot().getKey(), "IsotropicDeposition");
    // Serials are counted separately for each key: the two depositions get 0 and 1, while the
    // etching starts its own count at 0.
    EXPECT_EQ(cvd->getSnapshot().getSerial(), 0);
    EXPECT_EQ(isotropic->getSnapshot().getKey(), "IsotropicDeposition");
    EXPECT_EQ(isotropic->getSnapshot().getSerial(), 1);
    EXPECT_EQ(etching->getSnapshot().getKey(), "IsotropicEtching");
    EXPECT_EQ(etching->getSnapshot().getSerial(), 0);
    // The operation reports id 13 even when it was activated through 33, so code that goes by the
    // id cannot tell the two entries apart.
    EXPECT_EQ(built[0]->getId(), 13);
    EXPECT_EQ(built[2]->getId(), 13);
}

TEST_F(ProcessStepTest, StepsMarkTheLatticeStaleWhateverTheMaterialAndUndoAndRedoToo)
{
    auto volume = addSeedVolume();
    VolumeOperationRegistry* registry = context.getVolumeOperationRegistry();
    // Cleared before the step and again before undo and redo. Otherwise a flag left over from an
    // earlier action would satisfy the next check.
    registry->setLatticeDirty(false, volume->getId());

    // An oxide film, no silicon involved.
    context.activateOperation(13);
    EXPECT_EQ(registry->getLastOperation(volume->getId()), 13);
    EXPECT_TRUE(registry->needsLatticeRebuild(volume->getId()));

    registry->setLatticeDirty(false, volume->getId());
    ASSERT_TRUE(context.getOperationHistory()->undo());
    EXPECT_TRUE(registry->needsLatticeRebuild(volume->getId()));
    registry->setLatticeDirty(false, volume->getId());
    ASSERT_TRUE(context.getOperationHistory()->redo());
    EXPECT_TRUE(registry->needsLatticeRebuild(volume->getId()));
}

TEST_F(ProcessStepTest, UndoAndRedoRestoreAndReapplyTheCellsOfTheSameVolume)
{
    auto volume = addSeedVolume();
    // Its cells are compared at the very end, to show that neither the steps nor undo and redo
    // reached a volume they did not belong to.
    auto bystander = addSeedVolume();
    const auto before = materials(*volume);
    context.getSelectionManager()->setSelectionMode(true);
    pick(context, *volume);
    context.activateOperation(13);
    // Worked out independently of the step, so the later comparisons after undo and redo rest on
    // known cells.
    const auto after = seedWithFilm(*volume, 3);
    ASSERT_EQ(materials(*volume), after);

    // A second deposition on the grown volume, undone first.
    pick(context, *volume);
    // Another film material, so the second layer can be told from the first.
    answerDeposition(1, 4);
    context.activateOperation(33);
    const auto twice = materials(*volume);
    // If the second step changed nothing, undoing it would prove nothing.
    ASSERT_NE(twice, after);

    OperationHistory* history = context.getOperationHistory();
    // The cells go back from twice to after to before, then forward through the same states. Each
    // undo must restore its own step's record, not the latest or the first one.
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(materials(*volume), after);
    EXPECT_EQ(history->getUndoName(), "Isotropic Deposition");
    // With one step undone, the history stands between the two: the first can be undone and the
    // second redone.
    EXPECT_EQ(history->getRedoName(), "CVD");
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(materials(*volume), before);
    ASSERT_TRUE(history->redo());
    EXPECT_EQ(materials(*volume), after);
    ASSERT_TRUE(history->redo());
    EXPECT_EQ(materials(*volume), twice);
    EXPECT_EQ(history->getUndoName(), "CVD");
    EXPECT_EQ(materials(*bystander), before);
}

TEST_F(ProcessStepTest, AStepWhoseUndoRecordCannotBeWrittenStaysDoneButNotUndoable)
{
    // The undo scratch file on a full disk.
    const QString undoPath = context.getPersistenceRegistry()->getUndoFilePath();
    // The existing file has to go first, because QFile::link does not overwrite a file that is
    // already there.
    ASSERT_TRUE(QFile::remove(undoPath));
    // On Linux /dev/full can be opened for writing, but each write fails as if no space were left.
    // The failure thus comes while the record is being written.
    ASSERT_TRUE(QFile::link("/dev/full", undoPath));
    auto volume = addSeedVolume();
    const auto before = materials(*volume);
    context.activateOperation(13);
    const auto after = seedWithFilm(*volume, 3);
    // The film stays in place: losing the undo record does not roll back or cancel the step.
    EXPECT_EQ(materials(*volume), after);
    EXPECT_EQ(console->lines,
              (Log{"Isotropic Deposition: Cell volume selected.",
                   "Isotropic Deposition: The undo record could not be written; this step cannot "
                   "be undone.",
                   "Isotropic Deposition: Operation finished."}));

    // The step still has an entry in the history and undo reports success, but without a record it
    // leaves the cells as they are. Redo behaves in the same way.
    ASSERT_TRUE(context.getOperationHistory()->undo());
    EXPECT_EQ(materials(*volume), after) << "no record, no cell changed";
    ASSERT_TRUE(context.getOperationHistory()->redo());
    EXPECT_EQ(materials(*volume), after);
    // Shows that the step did change the cells, so their staying the same after undo means
    // something.
    EXPECT_NE(before, after);
    // Removes the link itself, not the device it points to.
    ASSERT_TRUE(QFile::remove(undoPath));
}

} // namespace
