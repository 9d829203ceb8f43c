#include "platform/System.h"

#include "platform/Backend.h"

namespace zestrons {

namespace {

bool g_pumping = false;

// Clears the re-entry flag however the pump ends.
class PumpGuard {
  public:
    PumpGuard() { g_pumping = true; }
    ~PumpGuard() { g_pumping = false; }
    PumpGuard(const PumpGuard&) = delete;
    PumpGuard& operator=(const PumpGuard&) = delete;
};

}  // namespace

void PollSystem() {
    if (g_pumping) return;
    PumpGuard guard;
    GetBackend().Poll();
}

void WaitSystem() {
    if (g_pumping) return;
    PumpGuard guard;
    GetBackend().Wait();
}

void MoveMouse(int x, int y) {
    GetBackend().MoveMouse(x, y);
}
void HideMouse() {
    GetBackend().SetMouseVisible(false);
}
void ShowMouse() {
    GetBackend().SetMouseVisible(true);
}

}  // namespace zestrons
