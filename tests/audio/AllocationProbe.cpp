// Replaces the global allocator for the audio test program so a test can see the largest
// single allocation made while it tracks: a file header's claims must never size one.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace zestrons::probe {

namespace {
std::atomic<bool> tracking{false};
std::atomic<size_t> largest{0};
}  // namespace

void TrackAllocations(bool on) {
    if (on) largest = 0;
    tracking = on;
}

size_t LargestAllocation() {
    return largest.load();
}

void Note(size_t size) {
    if (!tracking.load(std::memory_order_relaxed)) return;
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
}

}  // namespace zestrons::probe

void* operator new(size_t size) {
    zestrons::probe::Note(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
