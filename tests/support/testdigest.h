#pragma once

// A digest of recorded results: FNV-1a, 64 bits.

#include <cstddef>
#include <cstdint>

namespace TestSupport {

class Digest
{
public:
    void add(const void* data, std::size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            addByte(bytes[i]);
    }
    // The bytes of `v` as they lie in memory.
    template <typename T> void addValue(const T& v) { add(&v, sizeof v); }
    // The eight bytes of `word`, the lowest first.
    void addWord(std::uint64_t word)
    {
        for (int b = 0; b < 8; ++b)
            addByte((word >> (8 * b)) & 0xff);
    }
    std::uint64_t get() const { return value; }

private:
    void addByte(std::uint64_t byte)
    {
        value ^= byte;
        value *= 1099511628211ull;
    }

    std::uint64_t value = 14695981039346656037ull;
};

} // namespace TestSupport
