#include "Util/slabpassrunner.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>

namespace Util {

// One slab of one pass. The pool never deletes it (the runner owns it), so it
// can be started again in the next pass.
class SlabPassRunner::Task : public QRunnable
{
public:
    explicit Task(SlabPassRunner* runner) : runner(runner) { setAutoDelete(false); }

    void arm(Invoker invoker, const void* work, unsigned slabX0, unsigned slabX1, unsigned index)
    {
        invoke = invoker;
        workData = work;
        x0 = slabX0;
        x1 = slabX1;
        slab = index;
        failure = nullptr;
        // Publishes the fields above to whichever thread runs the task; the
        // pool hands the task over inside the Qt library, where race
        // detectors do not see it.
        armed.store(true, std::memory_order_release);
    }

    void run() override
    {
        armed.load(std::memory_order_acquire);
        try {
            invoke(workData, x0, x1, slab);
        } catch (...) {
            failure = std::current_exception();
        }
        // The last use of this object in the pass.
        runner->taskDone();
    }

    std::exception_ptr failure;

private:
    SlabPassRunner* runner;
    std::atomic<bool> armed{false};
    Invoker invoke = nullptr;
    const void* workData = nullptr;
    unsigned x0 = 0;
    unsigned x1 = 0;
    unsigned slab = 0;
};

std::vector<SlabPassRunner::SlabBounds> SlabPassRunner::computeSlabBounds(unsigned sizeX,
                                                                          int threadCount)
{
    unsigned threads = static_cast<unsigned>(std::max(1, threadCount));
    unsigned width = sizeX / threads;
    if (width == 0) {
        width = sizeX;
        threads = 1;
    }
    std::vector<SlabBounds> bounds;
    bounds.reserve(threads);
    if (threads == 1) {
        bounds.emplace_back(0u, sizeX);
        return bounds;
    }
    const unsigned wider = sizeX % width;
    unsigned begin = 0;
    for (unsigned k = 0; k + 1 < threads; ++k) {
        const unsigned end = begin + (k < wider ? width + 1 : width);
        bounds.emplace_back(begin, end);
        begin = end;
    }
    bounds.emplace_back(begin, sizeX);
    return bounds;
}

SlabPassRunner::SlabPassRunner(unsigned slabCount) : pending(0)
{
    // The caller runs the last slab itself and needs no task for it.
    for (unsigned k = 1; k < slabCount; ++k)
        tasks.emplace_back(new Task(this));
}

SlabPassRunner::~SlabPassRunner() = default;

void SlabPassRunner::taskDone()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (--pending == 0)
        allDone.notify_one();
}

void SlabPassRunner::runErased(const std::vector<SlabBounds>& bounds, Invoker invoker,
                               const void* work)
{
    if (bounds.empty())
        return;
    const std::size_t started = bounds.size() - 1;
    QThreadPool* pool = QThreadPool::globalInstance();
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending = static_cast<unsigned>(started);
    }
    for (std::size_t k = 0; k < started; ++k) {
        tasks[k]->arm(invoker, work, bounds[k].first, bounds[k].second, static_cast<unsigned>(k));
        pool->start(tasks[k].get());
    }

    std::exception_ptr failure;
    try {
        invoker(work, bounds.back().first, bounds.back().second, static_cast<unsigned>(started));
    } catch (...) {
        failure = std::current_exception();
    }
    // Tasks still queued, because every pool thread is busy, run here.
    for (std::size_t k = 0; k < started; ++k)
        if (pool->tryTake(tasks[k].get()))
            tasks[k]->run();
    {
        std::unique_lock<std::mutex> lock(mutex);
        allDone.wait(lock, [this] { return pending == 0; });
    }

    for (std::size_t k = 0; k < started && !failure; ++k)
        failure = tasks[k]->failure;
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Util
