#pragma once

namespace zestrons {

// Milliseconds of the back end's monotonic clock; wraps around after 2^32 ms.
int Millisecs();
// Suspends the calling thread; negative values return at once. Messages are not pumped.
void Delay(int ms);

}  // namespace zestrons
