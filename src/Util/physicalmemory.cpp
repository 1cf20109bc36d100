#include "Util/physicalmemory.h"

#include <unistd.h>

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
    if (count > std::numeric_limits<std::uint64_t>::max() / size)
        return std::numeric_limits<std::uint64_t>::max();
    return count * size;
}

} // namespace Util
