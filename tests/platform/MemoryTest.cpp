#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zestrons {
namespace {

void* volatile g_keep;  // keeps the compiler from dropping a malloc and free pair

void* Touched(size_t size) {
    void* p = std::malloc(size);
    std::memset(p, 1, size);
    g_keep = p;
    return p;
}

TEST(Memory, LargeBlocksStayMappedAfterALargerOneIsFreed) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "needs glibc's own allocator";
#else
    KeepLargeBlocksOffHeap();
    // Left to itself, glibc would now serve blocks up to 4 MB from the heap.
    std::free(Touched(4 << 20));
    const size_t before = mallinfo2().hblkhd;
    void* block = Touched(1 << 20);
    const size_t mapped = mallinfo2().hblkhd - before;
    std::free(block);
    EXPECT_GE(mapped, size_t{1} << 20);
#endif
}

}  // namespace
}  // namespace zestrons
