#pragma once

#include <cstdint>

namespace Util {

// PhysicalMemory: how much memory the machine has, to refuse early what could
// never fit instead of letting the system swap or end the program.
class PhysicalMemory
{
public:
    // The machine's physical memory in bytes, or 0 when it cannot be told.
    static std::uint64_t getBytes();
    // What the program can still be given now: the memory the system
    // reports available (free plus what it can reclaim at once), less when
    // the program's address space is limited more tightly; 0 when it
    // cannot be told.
    static std::uint64_t getAvailableBytes();

    PhysicalMemory() = delete;
};

} // namespace Util
