#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// The settings are glibc's; the sanitizers bring allocators of their own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define ZESTRONS_GLIBC_ALLOCATOR 1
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
#if !defined(ZESTRONS_GLIBC_ALLOCATOR)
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

TEST(Memory, TheHeapKeepsFreedSpaceAtItsTop) {
#if !defined(ZESTRONS_GLIBC_ALLOCATOR)
    GTEST_SKIP() << "needs glibc's own allocator";
#else
    KeepLargeBlocksOffHeap();
    // Two megabytes of small blocks, like a frame's worth of the renderer's scene memory.
    const size_t before = mallinfo2().arena;
    std::vector<void*> blocks;
    for (int i = 0; i < 2048; i++) blocks.push_back(Touched(1000));
    const size_t grown = mallinfo2().arena;
    ASSERT_GT(grown, before + (1 << 20));
    for (void* block : blocks) std::free(block);
    EXPECT_EQ(mallinfo2().arena, grown);
#endif
}

}  // namespace
}  // namespace zestrons
