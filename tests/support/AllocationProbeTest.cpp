/*
 * Each case runs one kind of allocation between StartAllocationProbe and StopAllocationProbe and
 * expects at least one counted allocation at least as large as what it asked for. The second test
 * checks that a start resets both counts, and that nothing allocated while stopped is counted.
 */
#include "tests/support/AllocationProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace zestrons::testing {
namespace {

// Keeps the compiler from dropping an allocation whose memory is never used.
void Escape(void* p) {
    // The empty asm takes the pointer as an input and clobbers memory, so the compiler must assume
    // the block is read and cannot drop the paired new and delete.
    asm volatile("" : : "g"(p) : "memory");
}

// An alignment of 64 is above alignof(std::max_align_t) on common platforms, so new of this type
// goes through the aligned operator new and aligned_alloc.
struct alignas(64) Aligned {
    char bytes[64];
};

TEST(AllocationProbe, SeesEveryFormOfNew) {
    const struct {
        const char* name;
        // Lower bound on the largest single request; for example, 35000 int16_t elements need
        // 70000 bytes.
        size_t atLeast;
        std::function<void()> allocate;
    } cases[] = {
        {"new", sizeof(double),
         [] {
             std::unique_ptr<double> p(new double(1));
             Escape(p.get());
         }},
        {"new[]", 100000,
         [] {
             std::unique_ptr<char[]> p(new char[100000]);
             Escape(p.get());
         }},
        {"make_unique of an array", 70000,
         [] {
             auto p = std::make_unique<int16_t[]>(35000);
             Escape(p.get());
         }},
        {"aligned new", sizeof(Aligned),
         [] {
             std::unique_ptr<Aligned> p(new Aligned);
             Escape(p.get());
         }},
        {"aligned new[]", 10 * sizeof(Aligned),
         [] {
             std::unique_ptr<Aligned[]> p(new Aligned[10]);
             Escape(p.get());
         }},
        {"nothrow new[]", 5000,
         [] {
             std::unique_ptr<char[]> p(new (std::nothrow) char[5000]);
             Escape(p.get());
         }},
        {"vector", 4000,
         [] {
             std::vector<int> v(1000);
             Escape(v.data());
         }},
    };
    for (const auto& c : cases) {
        StartAllocationProbe();
        c.allocate();
        const AllocationStats seen = StopAllocationProbe();
        EXPECT_GE(seen.count, 1) << c.name;
        EXPECT_GE(seen.largest, c.atLeast) << c.name;
    }
}

TEST(AllocationProbe, CountsFromZeroAndOnlyWhileWatching) {
    StartAllocationProbe();
    std::vector<std::unique_ptr<char[]>> kept;
    for (int i = 0; i < 3; ++i) kept.emplace_back(new char[1000 + i]);
    AllocationStats seen = StopAllocationProbe();
    EXPECT_GE(seen.count, 3);
    // The probe records requested sizes, so this is exact: the arrays ask for 1000, 1001 and 1002
    // bytes, and the vector's own growth asks for far less.
    EXPECT_EQ(seen.largest, 1002u);

    // Allocated while stopped, so these 500000 bytes must not show in the counts of the next
    // start.
    std::unique_ptr<char[]> unwatched(new char[500000]);
    Escape(unwatched.get());
    StartAllocationProbe();
    seen = StopAllocationProbe();
    EXPECT_EQ(seen.count, 0);
    EXPECT_EQ(seen.largest, 0u);
}

}  // namespace
}  // namespace zestrons::testing
