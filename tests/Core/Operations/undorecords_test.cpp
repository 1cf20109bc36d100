// The undo and redo records of every undoable process step, taken from the
// simulation's own notes of the cells it wrote and taken the old way (the
// volume's ids kept before the step and compared after it): both write the
// same bytes to the scratch files, and undo and redo bring back exactly the
// cells from before and after the step.

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdepositionoperation.h"
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetchingoperation.h"
#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "Core/Operations/ElectrodepositionOperation/electrodepositionoperation.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionoperation.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingoperation.h"
#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddepositionoperation.h"
#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetchingoperation.h"
#include "Core/Operations/RandomWalkDopingOperation/randomwalkdopingoperation.h"
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordepositionoperation.h"
#include "Core/Operations/processsteptestsupport.h"
#include "UI/applicationcontext.h"
#include "Util/iobserver.h"
#include "support/testfiles.h"

#include <QThreadPool>
#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Core::Operations;
using StepTest::addVolume;
using StepTest::materials;
using StepTest::TotalVolume;
using TestSupport::readFile;

// The sample holds only silicon and oxide, so a cell with film, or with 14 or 15 from the doping
// steps, was written by the step.
const unsigned silicon = 1, oxide = 3, film = 4;

// Hands the step its values when its dialog would open.
class Answer : public Util::IObserver
{
public:
    Answer(ApplicationContext* context, std::function<void(Operation*)> give)
        : context(context), give(std::move(give))
    {
    }
    // Looks the operation up at call time, so currentOperation must be set before start(); the
    // callback dereferences the pointer without a check.
    void notify() override { give(context->currentOperation.get()); }

private:
    // Not owned; the context has to outlive the observer's last notification.
    ApplicationContext* context;
    std::function<void(Operation*)> give;
};

// The callback keeps its own copy of p. Its cast to a reference throws std::bad_cast when the
// current operation is not an Op, so values cannot reach the wrong kind of step.
template <typename Op> std::function<void(Operation*)> values(typename Op::ParametersType p)
{
    return [p](Operation* operation) { dynamic_cast<Op&>(*operation).setParameters(p); };
}

struct StepCase
{
    std::string name;
    // Builds the step on the context, with its dialog answered.
    std::function<boost::shared_ptr<UndoableProcessStepOperation>(ApplicationContext&)> build;
    // Whether its simulation notes the cells it writes.
    bool notesChanges;
};

// Op is named by the caller, while Args are deduced from what follows p and go to Op's constructor
// after the context, as the title string of the isotropic deposition does. The lambda holds copies
// of p and args, so each call can build a fresh operation on another context.
template <typename Op, typename... Args>
StepCase step(std::string name, bool notesChanges, typename Op::ParametersType p, Args... args)
{
    return {name,
            [p, args...](ApplicationContext& context) {
                boost::shared_ptr<Op> operation(new Op(&context, args...));
                operation->setObserver(
                    boost::shared_ptr<Util::IObserver>(new Answer(&context, values<Op>(p))));
                return boost::static_pointer_cast<UndoableProcessStepOperation>(operation);
            },
            notesChanges};
}

RandomWalkDopingParameters walk()
{
    RandomWalkDopingParameters p;
    p.dopedMaterial = 15;
    p.cellSize = 1e-7f;
    p.diffusionCoefficient = static_cast<float>(2.6e-14 * 1e-4);
    p.timeStep = 1;
    p.surfaceConcentration = 4e26f;
    p.thresholdConcentration = 4e25f;
    p.dopingTime = 6;
    // Both runs of the step must draw the same random numbers, or their cells would differ for
    // reasons unrelated to the records.
    p.fixedSeed = true;
    p.seed = 5;
    return p;
}

// The flag is the expected answer of simulationNotesChanges(). Steps with false are still run both
// ways and must give equal records.
std::vector<StepCase> steps()
{
    return {
        step<IsotropicFilmDepositionOperation>("isotropic deposition", true, {film, 2.5f},
                                               std::string("Isotropic Deposition")),
        step<IsotropicFilmEtchingOperation>("isotropic etching", true, {silicon, 2.5f}),
        step<AnisotropicFilmDepositionOperation>("anisotropic deposition", true,
                                                 {film, 3.0f, 0.4f}),
        step<AnisotropicFilmEtchingOperation>("anisotropic etching", true, {silicon, 3.0f, 0.4f}),
        step<ElectrodepositionOperation>("electrodeposition", true, {film, oxide, 2.0f}),
        step<DopingOperation>("simple doping", true, {14, 2.0f, {}}),
        step<SimplePhysicalVaporDepositionOperation>(
            "physical vapour deposition", true,
            {film, 3.0f, 0.5f, SimplePhysicalVaporDepositionParameters::depositOnTop}),
        step<MooreNeighborhoodDepositionOperation>("moore deposition", false, {film, 2}),
        step<MooreNeighborhoodEtchingOperation>("moore etching", false, {silicon, 2}),
        step<RandomWalkDopingOperation>("random-walk doping", false, walk()),
    };
}

// Silicon below z = 6 with a trench at 3 <= x < 6, an oxide block on top
// of it at 7 <= x < 10, 3 <= y < 7, z 6 and 7, empty above.
boost::shared_ptr<TotalVolume> addSample(ApplicationContext& context)
{
    return addVolume(context, 12, 10, 14, [](unsigned x, unsigned y, unsigned z) {
        // The trench runs along the whole of y with its lowest empty layer at z = 3: (4, 5, 3) is
        // empty, (4, 5, 2) is silicon.
        if (z < 6)
            return x >= 3 && x < 6 && z >= 3 ? 0u : silicon;
        if (z < 8 && x >= 7 && x < 10 && y >= 3 && y < 7)
            return oxide;
        return 0u;
    });
}

// undone and redone stay empty when the history refuses the undo or redo, and the comparison with
// before or after then fails.
struct Outcome
{
    std::vector<unsigned> before, after, undone, redone;
    QByteArray undoFile, redoFile;
    std::uint64_t changed = 0;
};

// Uses a fresh context, so the scratch files hold this step's record alone and two runs can be
// compared byte by byte. The recording mode and currentOperation are set before start(), and the
// cells are read right after it returns, so the step must have finished by then.
Outcome runStep(const StepCase& c, bool fromChanges)
{
    Outcome outcome;
    ApplicationContext context;
    auto volume = addSample(context);
    outcome.before = materials(*volume);
    auto operation = c.build(context);
    operation->setRecordFromChanges(fromChanges);
    context.currentOperation = operation;
    operation->start();
    outcome.after = materials(*volume);
    outcome.changed = operation->getSnapshot().getChangedCellCount();
    // EXPECT rather than ASSERT, which returns without a value and does not compile in a function
    // returning Outcome.
    EXPECT_TRUE(operation->getSnapshot().isRecorded());
    Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
    outcome.undoFile = readFile(files->getUndoFilePath());
    outcome.redoFile = readFile(files->getRedoFilePath());
    if (context.getOperationHistory()->undo())
        outcome.undone = materials(*volume);
    if (context.getOperationHistory()->redo())
        outcome.redone = materials(*volume);
    return outcome;
}

// The global thread pool belongs to the whole process, so the fixture keeps its old size and
// restores it; later tests would otherwise run with this test's thread count.
class UndoRecordsTest : public ::testing::TestWithParam<int>
{
protected:
    UndoRecordsTest() : saved(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(GetParam());
    }
    ~UndoRecordsTest() override { QThreadPool::globalInstance()->setMaxThreadCount(saved); }

    int saved;
};

TEST_P(UndoRecordsTest, NotedChangesGiveTheComparedRecordsAndRestoreBothSides)
{
    for (const StepCase& c : steps()) {
        SCOPED_TRACE(c.name);
        {
            ApplicationContext context;
            EXPECT_EQ(c.build(context)->simulationNotesChanges(), c.notesChanges);
        }
        const Outcome noted = runStep(c, true);
        const Outcome compared = runStep(c, false);
        // If no cell changed, equal results and a faithful undo would prove nothing. A failure
        // here ends the test, so the remaining steps are not tried.
        ASSERT_NE(noted.after, noted.before) << "the step must change cells";
        EXPECT_EQ(noted.after, compared.after);
        EXPECT_GT(noted.changed, 0u);
        EXPECT_EQ(noted.changed, compared.changed);
        // Two empty files would also compare equal.
        EXPECT_FALSE(noted.undoFile.isEmpty());
        EXPECT_EQ(noted.undoFile, compared.undoFile);
        EXPECT_EQ(noted.redoFile, compared.redoFile);
        for (const Outcome* o : {&noted, &compared}) {
            EXPECT_EQ(o->undone, o->before);
            EXPECT_EQ(o->redone, o->after);
        }
    }
}

// Pool sizes; noted and compared records are matched within one size, not across sizes.
INSTANTIATE_TEST_SUITE_P(Threads, UndoRecordsTest, ::testing::Values(1, 3, 8));

} // namespace
