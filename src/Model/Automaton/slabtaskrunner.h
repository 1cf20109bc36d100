#pragma once

#include <QRunnable>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Model {
namespace Automaton {

// SlabTaskRunner: runs work(i) for every slab i of a rebuild as one task on
// the global thread pool and returns when all of them are done. The calling
// thread takes back every task that no pool thread has started and runs it
// itself before it waits, and no task ever waits for anything, so a rebuild
// completes however busy the pool is, even when the caller is a pool task.
// The hand-over to the tasks and back is made through standard atomics and
// mutexes so that race detectors see it. A failing task (std::bad_alloc)
// makes run throw std::bad_alloc once all tasks have ended.
class SlabTaskRunner
{
public:
    static void run(std::size_t count, const std::function<void(std::size_t)>& work);

private:
    class Task;

    SlabTaskRunner(std::size_t count, const std::function<void(std::size_t)>& work);
    void runAll();
    void runOne(std::size_t index);

    const std::function<void(std::size_t)>& work;
    std::vector<std::unique_ptr<Task>> tasks;
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t pending;
    bool failed;
};

} // namespace Automaton
} // namespace Model
