// Where the first volume's time goes: fresh anonymous memory of one volume's
// cells (448 MB, a 512 x 512 x 64 volume) mapped and written once on one
// thread, as the first volume of a process is, in one of four ways:
//   huge      marked for transparent huge pages (as Util::LargePages does),
//   plain     not marked,
//   populate  not marked, mapped with MAP_POPULATE (the kernel faults it in
//             inside mmap),
//   hugepop   marked, then faulted in with MADV_POPULATE_WRITE.
// Prints the time to map and to write, the faults of the process and the
// changes of the kernel's counters of huge-page faults and compaction
// (/proc/vmstat) around it. Run each way in a fresh process, alternately:
//   for k in 1 2 3; do for w in huge plain populate hugepop; do
//     build/bench/bench_firstpages $w; done; done
// Plain program: it measures the kernel, not the program's code.

#include <sys/mman.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

std::map<std::string, long long> vmstat()
{
    std::map<std::string, long long> counters;
    std::ifstream in("/proc/vmstat");
    std::string name;
    long long value;
    while (in >> name >> value)
        counters[name] = value;
    return counters;
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string way = argc > 1 ? argv[1] : "huge";
    const std::size_t bytes = std::size_t(448) << 20;
    const auto before = vmstat();
    rusage usage0{};
    getrusage(RUSAGE_SELF, &usage0);

    auto start = std::chrono::steady_clock::now();
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    if (way == "populate")
        flags |= MAP_POPULATE;
    // Aligned to 2 MB as the program maps its blocks.
    const std::size_t page = std::size_t(2) << 20;
    void* raw = mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (raw == MAP_FAILED)
        return 1;
    char* block = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + page - 1) &
                                          ~std::uintptr_t(page - 1));
    if (way == "huge" || way == "hugepop")
        madvise(block, bytes, MADV_HUGEPAGE);
    if (way == "hugepop" && madvise(block, bytes, MADV_POPULATE_WRITE) != 0)
        std::perror("MADV_POPULATE_WRITE");
    const double mapMs = msSince(start);

    start = std::chrono::steady_clock::now();
    std::memset(block, 1, bytes);
    const double writeMs = msSince(start);

    rusage usage1{};
    getrusage(RUSAGE_SELF, &usage1);
    const auto after = vmstat();
    auto delta = [&](const char* name) {
        auto a = after.find(name), b = before.find(name);
        return a == after.end() || b == before.end() ? 0LL : a->second - b->second;
    };
    std::printf("%-9s map_ms %7.1f  write_ms %7.1f  minflt %7ld  thp_fault_alloc %4lld  "
                "thp_fault_fallback %4lld  compact_stall %4lld  compact_success %4lld  "
                "compact_fail %4lld  allocstall %lld\n",
                way.c_str(), mapMs, writeMs, usage1.ru_minflt - usage0.ru_minflt,
                delta("thp_fault_alloc"), delta("thp_fault_fallback"), delta("compact_stall"),
                delta("compact_success"), delta("compact_fail"),
                delta("allocstall_normal") + delta("allocstall_movable"));
    return 0;
}
