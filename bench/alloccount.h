#pragma once
// Counts the heap allocations of the whole program (malloc, calloc, realloc
// and so every operator new), for the benchmarks that must allocate nothing
// per frame. Linking alloccount.cpp replaces the allocator's entry points.

#include <cstdint>

namespace bench {

uint64_t allocationCount();

} // namespace bench
