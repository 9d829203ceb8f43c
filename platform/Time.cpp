#include "platform/Time.h"

#include "platform/Backend.h"

namespace zestrons {

int Millisecs() {
    return static_cast<int>(GetBackend().Millisecs());
}

void Delay(int ms) {
    if (ms > 0) GetBackend().Delay(ms);
}

}  // namespace zestrons
