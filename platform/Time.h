#pragma once

#include <cstdint>

namespace zestrons {

// The system's monotonic clock since it started, in milliseconds, as a 32-bit count that
// wraps around after 2^32 ms (about 49.7 days). Back ends with a real clock report this.
uint32_t SystemMillisecs();

// Milliseconds of the back end's monotonic clock; wraps around after 2^32 ms.
int Millisecs();
// Suspends the calling thread; negative values return at once. Messages are not pumped.
void Delay(int ms);

}  // namespace zestrons
