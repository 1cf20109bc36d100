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

    PhysicalMemory() = delete;
};

} // namespace Util
