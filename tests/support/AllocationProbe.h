#pragma once

#include <cstddef>

namespace zestrons::testing {

// What a program linked with AllocationProbe.cpp allocated through operator new and new[]
// (every form: sized, aligned, nothrow) while the probe watched.
struct AllocationStats {
    long count = 0;      // allocations made
    size_t largest = 0;  // the largest single one, in bytes
};

// Starts watching, from zero. AllocationProbe.cpp replaces the program's allocation
// functions, so link it into one program only where its counts are wanted.
void StartAllocationProbe();
// Ends watching; what was allocated since the start.
AllocationStats StopAllocationProbe();

}  // namespace zestrons::testing
