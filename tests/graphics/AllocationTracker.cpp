#include "tests/graphics/AllocationTracker.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_tracking{false};
std::atomic<size_t> g_largest{0};
}  // namespace

// Replaces the global allocation functions of the test program (the array forms too: a
// sanitizer's own array new would not forward to the plain one).
void* operator new(size_t size) {
    if (g_tracking.load(std::memory_order_relaxed)) {
        size_t seen = g_largest.load(std::memory_order_relaxed);
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace zestrons::test {

void StartAllocationTracking() {
    g_largest = 0;
    g_tracking = true;
}

size_t StopAllocationTracking() {
    g_tracking = false;
    return g_largest.load();
}

}  // namespace zestrons::test
