// The slab-threaded distance-counting automaton: slab bounds, step rules,
// and runs that must not deadlock when the pool has no free thread (results
// independent of the thread count: stepdeterminism_test.cpp).

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"
#include "Util/slabpassrunner.h"
#include "support/testvolumes.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::AbstractDistanceCountingAutomatonBase;
using Core::Operations::IsotropicFilmDeposition;
using Core::Operations::IsotropicFilmEtching;
using Bounds = std::vector<AbstractDistanceCountingAutomatonBase::SlabBounds>;

// One expected split of sizeX planes among the pool's threads. Bounds are half-open: {0, 13}
// covers planes 0 to 12.
struct SlabCase
{
    unsigned sizeX;
    int poolThreads;
    unsigned width;
    int slabs;
    Bounds bounds;
};

TEST(AutomatonSlabs, BoundsFollowWidthAndRemainderOfWidth)
{
    // Width is sizeX / threads, and the first sizeX % width slabs get one plane more: 100 on 8
    // gives width 12 and 100 % 12 = 4 slabs of 13. The last slab ends at sizeX whatever is left,
    // so 10 on 4 has width 2, no wider slabs and a last one of 4 planes. With fewer planes than
    // threads, as for 7 on 8, one slab takes everything.
    const SlabCase cases[] = {
        {100,
         8,
         12,
         8,
         {{0, 13}, {13, 26}, {26, 39}, {39, 52}, {52, 64}, {64, 76}, {76, 88}, {88, 100}}},
        {10, 4, 2, 4, {{0, 2}, {2, 4}, {4, 6}, {6, 10}}},
        {10, 8, 1, 8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 10}}},
        {7, 8, 7, 1, {{0, 7}}},
        {10, 3, 3, 3, {{0, 4}, {4, 7}, {7, 10}}},
        {5, 1, 5, 1, {{0, 5}}},
    };
    for (const SlabCase& c : cases) {
        SCOPED_TRACE("sizeX " + std::to_string(c.sizeX) + " on " + std::to_string(c.poolThreads) +
                     " threads");
        EXPECT_EQ(AbstractDistanceCountingAutomatonBase::computeSlabBounds(c.sizeX, c.poolThreads),
                  c.bounds);

        // The automaton takes its slab count from the global pool.
        PoolSize pool(c.poolThreads);
        auto volume = makeVolume(c.sizeX, 2, 3, [](unsigned, unsigned, unsigned) { return 0u; });
        IsotropicFilmDeposition deposition(volume.get(), {1, 1});
        EXPECT_EQ(deposition.getThreadCount(), c.slabs);
        EXPECT_EQ(deposition.getSlabWidth(), c.width);
        EXPECT_EQ(deposition.getSlabBounds(), c.bounds);
    }
}

TEST(AutomatonSlabs, PoolWithoutThreadsStillGivesOneSlabThatRuns)
{
    // A zero or negative thread count must not lead to a division by zero or an empty slab list;
    // it falls back to one slab over all planes.
    for (int threads : {0, -3}) {
        SCOPED_TRACE(threads);
        PoolSize pool(threads);
        auto volume = makeVolume(6, 3, 3, [](unsigned x, unsigned y, unsigned z) {
            return x == 2 && y == 1 && z == 1 ? 1u : 0u;
        });
        IsotropicFilmDeposition deposition(volume.get(), {2, 1});
        EXPECT_EQ(deposition.getThreadCount(), 1);
        EXPECT_EQ(deposition.getSlabBounds(), (Bounds{{0, 6}}));
        deposition.deposit();
        const auto ids = materialIds(*volume);
        // The single seed at (2, 1, 1) has all six face neighbours inside the 6 x 3 x 3 volume,
        // and exactly these receive material 2.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 2u), 6);
    }
}

TEST(AutomatonStepRules, DistanceAndEtchingRules)
{
    using Base = AbstractDistanceCountingAutomatonBase;
    // The factor is 1 + 1/sqrt(2).
    EXPECT_NEAR(Base::distanceFactor, 1.7071067811865475, 1e-15);
    // The product is cut off, not rounded: 10 * 1.707 = 17.07 gives 17. With cells of 0.5 the
    // distance is 20 cells, and 34.14 gives 34.
    EXPECT_EQ(Base::getDistanceStepCount(10, 1), 17u);
    EXPECT_EQ(Base::getDistanceStepCount(10, 0.5f), 34u);
    // Rounded up before the factor: ceil(2.5) = 3, 3 * 1.707 = 5.12.
    EXPECT_EQ(Base::getDistanceStepCount(2.5f, 1), 5u);
    // Half a cell is rounded up to 1 before the factor, so 1.707 still leaves one step.
    // Multiplying first would give 0.85 and no step at all.
    EXPECT_EQ(Base::getDistanceStepCount(0.5f, 1), 1u);
    // The etching rule multiplies first: ceil(17.07) = 18, ceil(4.27) = 5.
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(10, 1), 18u);
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(2.5f, 1), 5u);
    // 10 / 0.5 = 20 cells, 20 * 1.707 = 34.14, rounded up to 35, one more than the distance rule
    // gives for the same input.
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(10, 0.5f), 35u);
}

TEST(AutomatonStepRules, OutOfRangeDistancesGiveNoStepOrAreClamped)
{
    using Base = AbstractDistanceCountingAutomatonBase;
    // Converting a NaN, negative or too large floating-point value to unsigned is undefined in
    // C++, so these inputs have to be caught before the conversion.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const unsigned most = std::numeric_limits<unsigned>::max();
    EXPECT_EQ(Base::getDistanceStepCount(nan, 1), 0u);
    EXPECT_EQ(Base::getDistanceStepCount(-2, 1), 0u);
    EXPECT_EQ(Base::getDistanceStepCount(-inf, 1), 0u);
    EXPECT_EQ(Base::getDistanceStepCount(1, nan), 0u);
    // 1,707,106,781 still fits into 32 bits and must come out exactly, which single precision
    // could not deliver. Ten times the distance exceeds 4,294,967,295 and is clamped.
    EXPECT_EQ(Base::getDistanceStepCount(1e9f, 1), 1707106781u);
    EXPECT_EQ(Base::getDistanceStepCount(1e10f, 1), most);
    EXPECT_EQ(Base::getDistanceStepCount(inf, 1), most);
    // A cell size of 0 makes the quotient infinite, which is clamped like any other value that is
    // too large.
    EXPECT_EQ(Base::getDistanceStepCount(1, 0), most);
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(nan, 1), 0u);
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(-2, 1), 0u);
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(1e30f, 1), most);
    EXPECT_EQ(Base::toStepCount(17.999), 17u);
    EXPECT_EQ(Base::toStepCount(0.999), 0u);
}

TEST(SlabPassRunner, RunsEverySlabOnceAndPassesOnAFailureAfterAllSlabsEnded)
{
    PoolSize pool(4);
    const Bounds slabs = AbstractDistanceCountingAutomatonBase::computeSlabBounds(10, 4);
    Util::SlabPassRunner runner(4);
    // Atomic because the slabs of a pass may run on different threads at the same time.
    std::atomic<int> runs[4] = {{0}, {0}, {0}, {0}};
    std::atomic<unsigned> planes{0};
    for (int pass = 0; pass < 3; ++pass)
        runner.run(slabs, [&](unsigned x0, unsigned x1, unsigned slab) {
            ++runs[slab];
            planes += x1 - x0;
        });
    for (const auto& count : runs)
        EXPECT_EQ(count.load(), 3);
    // Three passes over 10 planes. Together with the run counts this shows that each slab got its
    // own bounds and no plane was left out.
    EXPECT_EQ(planes.load(), 30u);

    std::atomic<int> finished{0};
    EXPECT_THROW(runner.run(slabs,
                            [&](unsigned, unsigned, unsigned slab) {
                                if (slab == 1)
                                    throw std::runtime_error("slab 1");
                                // The delay keeps the other slabs busy after slab 1 has thrown. If
                                // run passed the exception on without waiting, finished would
                                // still be below 3 at the check, and the lambda would use locals
                                // that may be gone.
                                QThread::msleep(20);
                                ++finished;
                            }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 3);
}

// A pool task the test owns. It signals its start and end through standard
// primitives, which race detectors see, unlike the pool's own hand-over.
class PoolTask : public QRunnable
{
public:
    explicit PoolTask(std::function<void()> body) : body(std::move(body))
    {
        // The pool deletes a finished task by default. These tasks live on the stack or in a
        // unique_ptr, so that would free them wrongly.
        setAutoDelete(false);
        // Pairs with the acquire load in run, so that the pool thread sees the members written
        // before it. It has to stay the last step of the constructor.
        armed.store(true, std::memory_order_release);
    }
    void run() override
    {
        armed.load(std::memory_order_acquire);
        body();
        std::lock_guard<std::mutex> lock(mutex);
        // Set and signalled under the mutex, so a waiter cannot miss the change between testing
        // the flag and going to sleep.
        finished = true;
        ended.notify_all();
    }
    // Returns false on a timeout. The predicate covers a task that ended before the call as well
    // as spurious wake-ups, so waiting repeatedly is fine.
    bool waitFor(int milliseconds)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [this] { return finished; });
    }

private:
    std::function<void()> body;
    std::atomic<bool> armed{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
};

// Runs a deposition as a pool task while `busy` further pool tasks occupy
// the pool's other threads, and reports whether it finished in time.
bool depositInsidePoolTask(int poolThreads, int busy, TotalVolume* volume, int* slabs)
{
    PoolSize pool(poolThreads);
    std::mutex mutex;
    std::condition_variable changed;
    int occupied = 0;
    bool released = false;
    std::vector<std::unique_ptr<PoolTask>> blockers;
    // Each blocker reports itself and then sleeps on the shared condition, holding its pool thread
    // until released is set.
    for (int i = 0; i < busy; ++i) {
        blockers.emplace_back(new PoolTask([&] {
            std::unique_lock<std::mutex> lock(mutex);
            ++occupied;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        }));
        QThreadPool::globalInstance()->start(blockers.back().get());
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The simulation may start only once every blocker holds a thread. Otherwise it could find
        // free threads and the test would prove nothing.
        changed.wait(lock, [&] { return occupied == busy; });
    }

    PoolTask simulation([volume, slabs] {
        IsotropicFilmDeposition deposition(volume, {2, 3});
        *slabs = deposition.getThreadCount();
        deposition.deposit();
    });
    QThreadPool::globalInstance()->start(&simulation);
    // Only this first wait decides the result. The later ones just make sure that nothing still
    // runs.
    const bool finished = simulation.waitFor(30000);
    // Freeing the blocked threads lets a stuck run end, so that a failure
    // does not hang the test program.
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    simulation.waitFor(600000);
    for (auto& blocker : blockers)
        blocker->waitFor(600000);
    // A task signals its end from inside run, so its thread may still be leaving that function.
    // The pool has to be idle before the tasks, the mutex and the condition are destroyed.
    QThreadPool::globalInstance()->waitForDone();
    return finished;
}

TEST(AutomatonPool, RunInsidePoolTaskFinishesWithoutFreeThreads)
{
    struct Case
    {
        int poolThreads;
        int busy;
    };
    // In each case busy is poolThreads - 1, so the deposition takes the last thread and finds none
    // for its other slabs. With 4 and 3 it must get through four slabs on its own.
    for (const Case c : {Case{1, 0}, Case{4, 3}, Case{3, 2}}) {
        SCOPED_TRACE(std::to_string(c.poolThreads) + " threads, " + std::to_string(c.busy) +
                     " occupied");
        auto volume = makeRandomVolume(12, 8, 8, 21, 6, 1, 1);
        int slabs = 0;
        EXPECT_TRUE(depositInsidePoolTask(c.poolThreads, c.busy, volume.get(), &slabs));
        // The slab count follows the pool's size, not its free threads, so the run really was
        // split.
        EXPECT_EQ(slabs, c.poolThreads);

        // The same seed and weights give the same starting cells, so a one-slab run serves as the
        // expected result.
        auto reference = makeRandomVolume(12, 8, 8, 21, 6, 1, 1);
        {
            PoolSize pool(1);
            IsotropicFilmDeposition deposition(reference.get(), {2, 3});
            deposition.deposit();
        }
        EXPECT_TRUE(cellStates(*volume) == cellStates(*reference));
    }
}

} // namespace
