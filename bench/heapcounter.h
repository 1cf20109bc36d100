#pragma once

#include <cstddef>

// HeapCounter: the heap bytes held through operator new, now and at their
// peak, so that a benchmark can report what one rebuild allocates on top of
// what it found. A benchmark that links heapcounter.cpp counts every
// allocation of its program.
namespace HeapCounter {

std::size_t liveBytes();
std::size_t peakBytes();
// Starts a new peak at what is held now, and returns that.
std::size_t startPeak();

} // namespace HeapCounter
