#include "Model/Automaton/slabtaskrunner.h"

#include <QThreadPool>

#include <new>

namespace Model {
namespace Automaton {

// One slab. The runner owns it; the pool only runs it.
class SlabTaskRunner::Task : public QRunnable
{
public:
    Task(SlabTaskRunner* runner, std::size_t index) : runner(runner), index(index)
    {
        setAutoDelete(false);
        // Publishes everything the caller wrote so far to the thread that
        // runs the task; the pool hands tasks over inside the Qt library,
        // where race detectors do not see it.
        armed.store(true, std::memory_order_release);
    }

    void run() override
    {
        armed.load(std::memory_order_acquire);
        runner->runOne(index);
    }

private:
    SlabTaskRunner* runner;
    std::size_t index;
    std::atomic<bool> armed{false};
};

SlabTaskRunner::SlabTaskRunner(std::size_t count, const std::function<void(std::size_t)>& work)
    : work(work), pending(count), failed(false)
{
    tasks.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tasks.emplace_back(new Task(this, i));
}

void SlabTaskRunner::run(std::size_t count, const std::function<void(std::size_t)>& work)
{
    if (count == 0)
        return;
    SlabTaskRunner runner(count, work);
    runner.runAll();
}

void SlabTaskRunner::runAll()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    for (const std::unique_ptr<Task>& task : tasks)
        pool->start(task.get());
    for (std::size_t i = tasks.size(); i-- > 0;) {
        if (pool->tryTake(tasks[i].get()))
            runOne(i);
    }
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [this] { return pending == 0; });
    if (failed)
        throw std::bad_alloc();
}

void SlabTaskRunner::runOne(std::size_t index)
{
    bool ok = true;
    try {
        work(index);
    } catch (...) {
        ok = false;
    }
    // The last use of the runner by this task.
    std::lock_guard<std::mutex> lock(mutex);
    failed = failed || !ok;
    if (--pending == 0)
        finished.notify_all();
}

} // namespace Automaton
} // namespace Model
