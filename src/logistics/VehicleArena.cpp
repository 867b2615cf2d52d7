#include "logistics/VehicleArena.h"

#include <map>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A place lying free is poisoned, so that the address sanitizer still catches a vehicle used after
// it was destroyed.
#define FERRO_ARENA_POISON(place, bytes) ASAN_POISON_MEMORY_REGION(place, bytes)
#define FERRO_ARENA_UNPOISON(place, bytes) ASAN_UNPOISON_MEMORY_REGION(place, bytes)
#else
#define FERRO_ARENA_POISON(place, bytes) ((void)(place), (void)(bytes))
#define FERRO_ARENA_UNPOISON(place, bytes) ((void)(place), (void)(bytes))
#endif

namespace ferro::logistics {

namespace {

struct Arena {
    std::mutex lock;
    std::vector<void*> blocks;
    std::byte* next = nullptr;  // the unused rest of the newest block
    std::size_t left = 0;
    std::map<std::size_t, std::vector<void*>> free;  // by rounded size
    std::size_t made = 0;
};

// Never destroyed: vehicles owned by objects that outlive the statics still give their places back.
Arena& TheArena() {
    static Arena* arena = new Arena();
    return *arena;
}

}  // namespace

void* VehicleArena::Take(std::size_t pBytes) {
    const std::size_t bytes = PlaceBytes(pBytes);
    // Nothing bigger than a block is kept here.
    if (bytes > kBlockBytes) return ::operator new (bytes, std::align_val_t{kLine});
    Arena& arena = TheArena();
    const std::lock_guard<std::mutex> hold(arena.lock);
    std::vector<void*>& free = arena.free[bytes];
    if (!free.empty()) {
        void* place = free.back();
        free.pop_back();
        FERRO_ARENA_UNPOISON(place, bytes);
        return place;
    }
    if (arena.left < bytes) {
        arena.blocks.push_back(::operator new (kBlockBytes, std::align_val_t{kLine}));
        arena.next = static_cast<std::byte*>(arena.blocks.back());
        arena.left = kBlockBytes;
    }
    void* place = arena.next;
    arena.next += bytes;
    arena.left -= bytes;
    ++arena.made;
    return place;
}

void VehicleArena::Give(void* pPlace, std::size_t pBytes) {
    if (pPlace == nullptr) return;
    const std::size_t bytes = PlaceBytes(pBytes);
    if (bytes > kBlockBytes) {
        ::operator delete (pPlace, std::align_val_t{kLine});
        return;
    }
    Arena& arena = TheArena();
    const std::lock_guard<std::mutex> hold(arena.lock);
    FERRO_ARENA_POISON(pPlace, bytes);
    arena.free[bytes].push_back(pPlace);
}

std::size_t VehicleArena::PlacesMade() {
    Arena& arena = TheArena();
    const std::lock_guard<std::mutex> hold(arena.lock);
    return arena.made;
}

}  // namespace ferro::logistics
