// The slab-threaded distance-counting automaton: slab bounds, step rules,
// results independent of the thread count, and runs that must not deadlock
// when the pool has no free thread.

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"
#include "Core/Operations/automatontestvolumes.h"
#include "Util/slabpassrunner.h"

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

using namespace AutomatonTest;
using Core::Operations::AbstractDistanceCountingAutomatonBase;
using Core::Operations::IsotropicFilmDeposition;
using Core::Operations::IsotropicFilmEtching;
using Bounds = std::vector<AbstractDistanceCountingAutomatonBase::SlabBounds>;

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
        const auto ids = materials(*volume);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 2u), 6);
    }
}

TEST(AutomatonStepRules, DistanceAndEtchingRules)
{
    using Base = AbstractDistanceCountingAutomatonBase;
    EXPECT_NEAR(Base::distanceFactor, 1.7071067811865475, 1e-15);
    EXPECT_EQ(Base::getDistanceStepCount(10, 1), 17u);
    EXPECT_EQ(Base::getDistanceStepCount(10, 0.5f), 34u);
    // Rounded up before the factor: ceil(2.5) = 3, 3 * 1.707 = 5.12.
    EXPECT_EQ(Base::getDistanceStepCount(2.5f, 1), 5u);
    EXPECT_EQ(Base::getDistanceStepCount(0.5f, 1), 1u);
    // The etching rule multiplies first: ceil(17.07) = 18, ceil(4.27) = 5.
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(10, 1), 18u);
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(2.5f, 1), 5u);
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(10, 0.5f), 35u);
}

TEST(AutomatonStepRules, OutOfRangeDistancesGiveNoStepOrAreClamped)
{
    using Base = AbstractDistanceCountingAutomatonBase;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const unsigned most = std::numeric_limits<unsigned>::max();
    EXPECT_EQ(Base::getDistanceStepCount(nan, 1), 0u);
    EXPECT_EQ(Base::getDistanceStepCount(-2, 1), 0u);
    EXPECT_EQ(Base::getDistanceStepCount(-inf, 1), 0u);
    EXPECT_EQ(Base::getDistanceStepCount(1, nan), 0u);
    EXPECT_EQ(Base::getDistanceStepCount(1e9f, 1), 1707106781u);
    EXPECT_EQ(Base::getDistanceStepCount(1e10f, 1), most);
    EXPECT_EQ(Base::getDistanceStepCount(inf, 1), most);
    EXPECT_EQ(Base::getDistanceStepCount(1, 0), most);
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(nan, 1), 0u);
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(-2, 1), 0u);
    EXPECT_EQ(IsotropicFilmEtching::getEtchStepCount(1e30f, 1), most);
    EXPECT_EQ(Base::toStepCount(17.999), 17u);
    EXPECT_EQ(Base::toStepCount(0.999), 0u);
}

// One simulation on one volume, run again for every thread count.
struct ThreadCase
{
    const char* name;
    unsigned sx, sy, sz;
    float csx, csy, csz;
    unsigned seed;
    int empty, one, two; // weights of the random materials 0, 1 and 2
    bool etch;
    unsigned material;
    float distance;
};

std::vector<CellState> simulate(const ThreadCase& c, int threads, Bounds* slabs = nullptr)
{
    PoolSize pool(threads);
    auto volume =
        makeRandomVolume(c.sx, c.sy, c.sz, c.seed, c.empty, c.one, c.two, c.csx, c.csy, c.csz);
    if (c.etch) {
        IsotropicFilmEtching etching(volume.get(), {c.material, c.distance});
        if (slabs)
            *slabs = etching.getSlabBounds();
        etching.etch();
    } else {
        IsotropicFilmDeposition deposition(volume.get(), {c.material, c.distance});
        if (slabs)
            *slabs = deposition.getSlabBounds();
        deposition.deposit();
    }
    return cellStates(*volume);
}

void PrintTo(const ThreadCase& c, std::ostream* out)
{
    *out << c.name;
}

class AutomatonThreads : public ::testing::TestWithParam<ThreadCase>
{
};

TEST_P(AutomatonThreads, ResultDoesNotDependOnThreadCount)
{
    const ThreadCase& c = GetParam();
    const auto reference = simulate(c, 1);

    // The run must do something for the comparison to mean anything.
    auto untouched = makeRandomVolume(c.sx, c.sy, c.sz, c.seed, c.empty, c.one, c.two);
    const auto before = materials(*untouched);
    std::vector<unsigned> after(reference.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        after[i] = reference[i].material;
    ASSERT_GT(countChanged(before, after), 0u);

    for (int threads : {2, 3, 4, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        Bounds slabs;
        const auto result = simulate(c, threads, &slabs);
        EXPECT_EQ(slabs, AbstractDistanceCountingAutomatonBase::computeSlabBounds(c.sx, threads));
        ASSERT_EQ(result.size(), reference.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < result.size(); ++i)
            differing += result[i] == reference[i] ? 0 : 1;
        EXPECT_EQ(differing, 0u);
    }
}

// sizeX 10 gives one-plane slabs and a last slab [7, 10) on 8 threads, and
// uneven last slabs on 3 and 4; 13 and 21 give wider uneven slabs; 5 runs
// as one slab on 8 threads.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomatonThreads,
    ::testing::Values(
        ThreadCase{"DepositThin", 10, 9, 8, 1, 1, 1, 11, 6, 1, 1, false, 2, 2.5f},
        ThreadCase{"DepositSparse", 10, 9, 8, 1, 1, 1, 12, 60, 1, 1, false, 2, 6},
        ThreadCase{"DepositUnbounded", 13, 7, 9, 1, 1, 1, 13, 100, 1, 1, false, 1, 1e9f},
        ThreadCase{"DepositUnevenCells", 21, 6, 7, 0.5f, 1, 0.75f, 14, 30, 1, 1, false, 2, 2},
        ThreadCase{"DepositNarrow", 5, 8, 8, 1, 1, 1, 15, 6, 1, 1, false, 2, 3},
        ThreadCase{"EtchOne", 10, 9, 8, 1, 1, 1, 16, 2, 5, 2, true, 1, 3},
        ThreadCase{"EtchOther", 13, 8, 7, 1, 1, 1, 17, 2, 5, 2, true, 2, 2.5f},
        ThreadCase{"EtchSparse", 10, 8, 9, 1, 1, 1, 19, 1, 60, 1, true, 1, 5},
        ThreadCase{"EtchUnevenCells", 21, 6, 7, 1, 0.5f, 1, 18, 2, 5, 2, true, 1, 4}),
    [](const ::testing::TestParamInfo<ThreadCase>& info) { return std::string(info.param.name); });

// The two simulations with every neighbour of a changed cell pushed, as
// without the pruning of pushes that cannot help.
class PushAllDeposition : public IsotropicFilmDeposition
{
public:
    PushAllDeposition(TotalVolume* volume, unsigned material, float thickness)
        : IsotropicFilmDeposition(volume, {material, thickness})
    {
        pushOnlyImprovableNeighbours = false;
    }
};

class PushAllEtching : public IsotropicFilmEtching
{
public:
    PushAllEtching(TotalVolume* volume, unsigned material, float depth)
        : IsotropicFilmEtching(volume, {material, depth})
    {
        pushOnlyImprovableNeighbours = false;
    }
};

TEST_P(AutomatonThreads, PruningUnhelpfulPushesChangesNoResult)
{
    const ThreadCase& c = GetParam();
    for (int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        PoolSize pool(threads);
        auto all =
            makeRandomVolume(c.sx, c.sy, c.sz, c.seed, c.empty, c.one, c.two, c.csx, c.csy, c.csz);
        auto pruned =
            makeRandomVolume(c.sx, c.sy, c.sz, c.seed, c.empty, c.one, c.two, c.csx, c.csy, c.csz);
        if (c.etch) {
            PushAllEtching(all.get(), c.material, c.distance).etch();
            IsotropicFilmEtching(pruned.get(), {c.material, c.distance}).etch();
        } else {
            PushAllDeposition(all.get(), c.material, c.distance).deposit();
            IsotropicFilmDeposition(pruned.get(), {c.material, c.distance}).deposit();
        }
        EXPECT_TRUE(cellStates(*all) == cellStates(*pruned));
    }
}

TEST(SlabPassRunner, RunsEverySlabOnceAndPassesOnAFailureAfterAllSlabsEnded)
{
    PoolSize pool(4);
    const Bounds slabs = AbstractDistanceCountingAutomatonBase::computeSlabBounds(10, 4);
    Util::SlabPassRunner runner(4);
    std::atomic<int> runs[4] = {{0}, {0}, {0}, {0}};
    std::atomic<unsigned> planes{0};
    for (int pass = 0; pass < 3; ++pass)
        runner.run(slabs, [&](unsigned x0, unsigned x1, unsigned slab) {
            ++runs[slab];
            planes += x1 - x0;
        });
    for (const auto& count : runs)
        EXPECT_EQ(count.load(), 3);
    EXPECT_EQ(planes.load(), 30u);

    std::atomic<int> finished{0};
    EXPECT_THROW(runner.run(slabs,
                            [&](unsigned, unsigned, unsigned slab) {
                                if (slab == 1)
                                    throw std::runtime_error("slab 1");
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
        setAutoDelete(false);
        armed.store(true, std::memory_order_release);
    }
    void run() override
    {
        armed.load(std::memory_order_acquire);
        body();
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        ended.notify_all();
    }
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
        changed.wait(lock, [&] { return occupied == busy; });
    }

    PoolTask simulation([volume, slabs] {
        IsotropicFilmDeposition deposition(volume, {2, 3});
        *slabs = deposition.getThreadCount();
        deposition.deposit();
    });
    QThreadPool::globalInstance()->start(&simulation);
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
    for (const Case c : {Case{1, 0}, Case{4, 3}, Case{3, 2}}) {
        SCOPED_TRACE(std::to_string(c.poolThreads) + " threads, " + std::to_string(c.busy) +
                     " occupied");
        auto volume = makeRandomVolume(12, 8, 8, 21, 6, 1, 1);
        int slabs = 0;
        EXPECT_TRUE(depositInsidePoolTask(c.poolThreads, c.busy, volume.get(), &slabs));
        EXPECT_EQ(slabs, c.poolThreads);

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
