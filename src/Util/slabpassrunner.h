#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Util {

// SlabPassRunner: runs one pass of slab work (a simulation step, a surface
// rebuild), work(x0, x1, slab) for every
// slab, on the global thread pool and returns when all slabs are done. The
// calling thread takes the last slab itself, then takes back every task no
// pool thread has started yet and runs it too, and only then waits. No task
// ever waits for anything, so a pass completes however many pool threads are
// free, also when the caller is itself a pool task. The runner owns one task
// object per slab and reuses it in every pass, so a pass allocates nothing.
class SlabPassRunner
{
public:
    using SlabBounds = std::pair<unsigned, unsigned>;

    explicit SlabPassRunner(unsigned slabCount);
    ~SlabPassRunner();

    SlabPassRunner(const SlabPassRunner&) = delete;
    SlabPassRunner& operator=(const SlabPassRunner&) = delete;

    // The slabs [x0, x1) for sizeX planes on threadCount threads (at least 1):
    // slabs of w = sizeX / threads planes, the first sizeX mod w of them one
    // plane wider, the last one up to sizeX; a single slab when w would be 0.
    static std::vector<SlabBounds> computeSlabBounds(unsigned sizeX, int threadCount);

    // One pass over `bounds` (one entry per slab, at most slabCount).
    template <typename Work> void run(const std::vector<SlabBounds>& bounds, const Work& work)
    {
        runErased(bounds, &invoke<Work>, &work);
    }

private:
    using Invoker = void (*)(const void* work, unsigned x0, unsigned x1, unsigned slab);
    class Task;

    template <typename Work>
    static void invoke(const void* work, unsigned x0, unsigned x1, unsigned slab)
    {
        (*static_cast<const Work*>(work))(x0, x1, slab);
    }

    void runErased(const std::vector<SlabBounds>& bounds, Invoker invoker, const void* work);
    void taskDone();

    std::vector<std::unique_ptr<Task>> tasks;
    std::mutex mutex;
    std::condition_variable allDone;
    unsigned pending;
};

} // namespace Util
