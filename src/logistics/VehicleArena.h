#pragma once
#include <cstddef>

namespace ferro::logistics {

// Where vehicles are made: side by side in large blocks instead of wherever the heap has room, so
// that the step clock's walk over the vehicles in play reads memory that lies together. A vehicle
// given back leaves its place to the next vehicle of its size; the blocks are kept for the
// program's life, so their size follows the most vehicles ever made at once.
//
// Places are cache-line aligned and a whole number of cache lines long. Safe to call from any
// thread.
class VehicleArena {
  public:
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    // The bytes a place for pBytes takes: whole cache lines, at least one.
    static constexpr std::size_t PlaceBytes(std::size_t pBytes) {
        return ((pBytes == 0 ? 1 : pBytes) + kLine - 1) / kLine * kLine;
    }

    static void* Take(std::size_t pBytes);
    static void Give(void* pPlace, std::size_t pBytes);

    // Places ever carved out of blocks (for tests).
    static std::size_t PlacesMade();
};

}  // namespace ferro::logistics
