/*
 * Tracks keyboard, mouse and application state in globals fed by a hook on the emitted-event
 * chain, for code that asks whether a key is down instead of reading events. EnablePolledInput
 * adds InputHook at priority 0, ahead of the queue hook. Each query calls PollSystem first, so the
 * answer includes messages pending right now. Hit counts and the terminate flag are cleared by
 * reading them, while down states last until a release event or a flush.
 */
#include "platform/Input.h"

#include <array>

namespace zestrons {

namespace {

constexpr int kKeys = 256;
constexpr int kChars = 256;
constexpr int kButtons = 4;

std::array<int, kKeys> g_keyStates{};
std::array<int, kKeys> g_keyHits{};
std::array<int, kChars> g_charQueue{};
unsigned g_charPut = 0;
unsigned g_charGet = 0;
std::array<int, kButtons> g_mouseStates{};
std::array<int, kButtons> g_mouseHits{};
int g_mouseX = 0;
int g_mouseY = 0;
int g_mouseZ = 0;
int g_suspended = 0;
int g_terminate = 0;
// When set, only events whose source is this same pointer are tracked; when null, every event is
// tracked.
std::shared_ptr<void> g_source;
bool g_enabled = false;

// Counts only an up-to-down change, so repeated down events while held add no hits. Out-of-range
// indices are ignored.
void Press(int* states, int* hits, int count, int index) {
    if (index < 0 || index >= count) return;
    if (states[index] == 0) {
        states[index] = 1;
        ++hits[index];
    }
}

void Release(int* states, int count, int index) {
    if (index >= 0 && index < count) states[index] = 0;
}

void ClearKeys() {
    g_charPut = g_charGet = 0;
    g_keyStates.fill(0);
    g_keyHits.fill(0);
}

void ClearMouse() {
    g_mouseStates.fill(0);
    g_mouseHits.fill(0);
    g_mouseZ = 0;
}

std::shared_ptr<void> InputHook(int, std::shared_ptr<void> data, const std::shared_ptr<void>&) {
    // Assumes every datum on this chain is a TEvent.
    auto* e = static_cast<TEvent*>(data.get());
    if (!e || (g_source && e->source != g_source)) return data;
    switch (e->id) {
        // Suspend and resume both clear input, so keys held across the switch do not stay down.
        case EVENT_APPSUSPEND:
            ClearKeys();
            ClearMouse();
            g_suspended = 1;
            break;
        case EVENT_APPRESUME:
            ClearKeys();
            ClearMouse();
            g_suspended = 0;
            break;
        case EVENT_APPTERMINATE:
            g_terminate = 1;
            break;
        case EVENT_KEYDOWN:
            Press(g_keyStates.data(), g_keyHits.data(), kKeys, e->data);
            break;
        case EVENT_KEYUP:
            Release(g_keyStates.data(), kKeys, e->data);
            break;
        case EVENT_KEYCHAR:
            // Ring of 256 with free-running unsigned counters: their difference stays the fill
            // count even after they wrap. When the ring is full, new characters are dropped.
            if (g_charPut - g_charGet < kChars) g_charQueue[g_charPut++ % kChars] = e->data;
            break;
        case EVENT_MOUSEDOWN:
            Press(g_mouseStates.data(), g_mouseHits.data(), kButtons, e->data);
            break;
        case EVENT_MOUSEUP:
            Release(g_mouseStates.data(), kButtons, e->data);
            break;
        case EVENT_MOUSEMOVE:
            g_mouseX = e->x;
            g_mouseY = e->y;
            break;
        case EVENT_MOUSEWHEEL:
            g_mouseZ += e->data;
            break;
        default:
            break;
    }
    return data;
}

// Reads and zeroes the count, so a second call with no new presses gives 0.
int TakeHits(std::array<int, kKeys>& hits, int index) {
    if (index < 0 || index >= static_cast<int>(hits.size())) return 0;
    int n = hits[static_cast<size_t>(index)];
    hits[static_cast<size_t>(index)] = 0;
    return n;
}

}  // namespace

int KeyDown(int key) {
    PollSystem();
    return key >= 0 && key < kKeys ? g_keyStates[static_cast<size_t>(key)] : 0;
}

int KeyHit(int key) {
    PollSystem();
    return TakeHits(g_keyHits, key);
}

int GetChar() {
    PollSystem();
    if (g_charGet == g_charPut) return 0;
    return g_charQueue[g_charGet++ % kChars];
}

void FlushKeys() {
    PollSystem();
    ClearKeys();
}

int MouseDown(int button) {
    PollSystem();
    return button >= 0 && button < kButtons ? g_mouseStates[static_cast<size_t>(button)] : 0;
}

int MouseHit(int button) {
    PollSystem();
    if (button < 0 || button >= kButtons) return 0;
    int n = g_mouseHits[static_cast<size_t>(button)];
    g_mouseHits[static_cast<size_t>(button)] = 0;
    return n;
}

int MouseX() {
    PollSystem();
    return g_mouseX;
}

int MouseY() {
    PollSystem();
    return g_mouseY;
}

int MouseZ() {
    PollSystem();
    return g_mouseZ;
}

void FlushMouse() {
    PollSystem();
    ClearMouse();
}

int AppSuspended() {
    PollSystem();
    return g_suspended;
}

int AppTerminate() {
    PollSystem();
    int t = g_terminate;
    g_terminate = 0;
    return t;
}

int WaitKey() {
    FlushKeys();
    for (;;) {
        WaitSystem();
        // Key 0 is never reported, and when several keys were hit the lowest code wins.
        for (int key = 1; key < kKeys; ++key) {
            if (KeyHit(key)) return key;
        }
    }
}

int WaitChar() {
    FlushKeys();
    for (;;) {
        WaitSystem();
        if (int c = GetChar()) return c;
    }
}

int WaitMouse() {
    FlushMouse();
    for (;;) {
        WaitSystem();
        // Button 0 is never checked, so only buttons 1 to 3 can end the wait.
        for (int button = 1; button < kButtons; ++button) {
            if (MouseHit(button)) return button;
        }
    }
}

void EnablePolledInput(std::shared_ptr<void> source) {
    // A second enable is ignored, even one with a different source.
    if (g_enabled) return;
    g_source = std::move(source);
    FlushKeys();
    FlushMouse();
    AddHook(EmitEventHook(), InputHook, nullptr, 0);
    g_enabled = true;
}

void DisablePolledInput() {
    if (!g_enabled) return;
    // Null context, matching the one given to AddHook, so this call finds the same hook.
    RemoveHook(EmitEventHook(), InputHook, nullptr);
    FlushKeys();
    FlushMouse();
    g_source.reset();
    g_enabled = false;
}

}  // namespace zestrons
