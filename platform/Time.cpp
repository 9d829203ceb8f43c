#include "platform/Time.h"

#include <time.h>

#include "platform/Backend.h"

namespace zestrons {

uint32_t SystemMillisecs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Only the low 32 bits are kept: the count wraps like the system's tick count.
    uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

int Millisecs() {
    return static_cast<int>(GetBackend().Millisecs());
}

void Delay(int ms) {
    if (ms > 0) GetBackend().Delay(ms);
}

}  // namespace zestrons
