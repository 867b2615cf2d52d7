#pragma once
#include <cstdint>

namespace ferro::bench {

// Number of heap allocations made through operator new since the program started.
// Linking this counter replaces the global operator new for the whole benchmark program.
std::uint64_t AllocationCount();

}  // namespace ferro::bench
