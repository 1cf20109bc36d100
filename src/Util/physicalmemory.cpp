/*
 * Measures memory by asking the system afresh on every call, with no state kept between calls. The
 * total is the page count times the page size. The obtainable amount starts from the kernel's own
 * estimate, falls back to a plain page count, and is then capped by what the address-space limit
 * leaves.
 */
#include "Util/physicalmemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Util {

std::uint64_t PhysicalMemory::getBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    const std::uint64_t count = static_cast<std::uint64_t>(pages);
    const std::uint64_t size = static_cast<std::uint64_t>(pageSize);
    // Dividing first detects a product beyond 64 bits before it can wrap, and the result then
    // saturates. 4194304 pages of 4096 bytes pass and give 16 GiB.
    if (count > std::numeric_limits<std::uint64_t>::max() / size)
        return std::numeric_limits<std::uint64_t>::max();
    return count * size;
}

namespace {

// "MemAvailable" of /proc/meminfo in bytes, 0 when absent.
std::uint64_t memAvailable()
{
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file)
        return 0;
    char line[256];
    std::uint64_t bytes = 0;
    while (std::fgets(line, sizeof line, file)) {
        unsigned long long kib = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
            bytes = std::uint64_t(kib) * 1024;
            break;
        }
    }
    std::fclose(file);
    return bytes;
}

// What the address-space limit still leaves, or the largest value when
// there is none.
std::uint64_t addressSpaceLeft()
{
    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::uint64_t>::max();
    // Stays 0 when statm cannot be read, so the whole limit then counts as left.
    std::uint64_t used = 0;
    if (std::FILE* file = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0;
        // The first field of statm is the total virtual size in pages, the quantity RLIMIT_AS
        // restricts.
        if (std::fscanf(file, "%llu", &pages) == 1 && sysconf(_SC_PAGE_SIZE) > 0)
            used = std::uint64_t(pages) * std::uint64_t(sysconf(_SC_PAGE_SIZE));
        std::fclose(file);
    }
    const std::uint64_t cap = std::uint64_t(limit.rlim_cur);
    // Usage above the cap must not wrap round in the unsigned subtraction.
    return cap > used ? cap - used : 0;
}

} // namespace

std::uint64_t PhysicalMemory::getAvailableBytes()
{
    std::uint64_t available = memAvailable();
    if (available == 0) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        if (pages > 0 && pageSize > 0)
            available = std::uint64_t(pages) * std::uint64_t(pageSize);
    }
    if (available == 0)
        return 0;
    return std::min(available, addressSpaceLeft());
}

} // namespace Util
