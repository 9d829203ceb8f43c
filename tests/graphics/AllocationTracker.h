#pragma once

#include <cstddef>

namespace zestrons::test {

// Watches operator new of the whole test program between Start and Stop.
void StartAllocationTracking();
// Ends watching; returns the largest single allocation seen.
size_t StopAllocationTracking();

}  // namespace zestrons::test
