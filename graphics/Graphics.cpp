#include "graphics/Graphics.h"

#include <cstdlib>

#include "graphics/opengl/GLDraw2DDriver.h"
#include "platform/Event.h"
#include "platform/Input.h"
#include "platform/RuntimeError.h"
#include "platform/System.h"
#include "platform/Time.h"

namespace zestrons {
namespace {

struct DisplayState {
    bool driverChosen = false;
    std::shared_ptr<TGraphicsDriver> driver;
    int defaultFlags = 0;
    std::vector<TGraphicsMode> modes;

    std::shared_ptr<TGraphics> current;
    int width = 0, height = 0, depth = 0, hertz = 0, flags = 0;
    std::shared_ptr<TGraphics> opened;

    bool softwarePacing = false;
    int rate = 0;
    int wholeMs = 0;
    int remainder = 0;
    int accumulator = 0;
    int nextFrame = 0;

    int seq = 0;
    int flipHook = 0;
    std::shared_ptr<TPixmap> appIcon;
};

DisplayState& State() {
    static DisplayState state;
    return state;
}

// Milliseconds from `from` to `to` on the wrapping 32-bit clock.
int Elapsed(int from, int to) {
    return static_cast<int>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

void BumpSeq() {
    auto& s = State();
    s.seq = static_cast<int>(static_cast<uint32_t>(s.seq) + 1);
    if (s.seq == 0) s.seq = 1;
}

void ClearSettings() {
    auto& s = State();
    s.current = nullptr;
    s.width = s.height = s.depth = s.hertz = s.flags = 0;
}

// The current driver; the OpenGL 2D renderer until another is chosen.
const std::shared_ptr<TGraphicsDriver>& Driver() {
    auto& s = State();
    if (!s.driverChosen) {
        s.driverChosen = true;
        SetGraphicsDriver(GLDraw2DDriver(), GFX_BACKBUFFER);
    }
    return s.driver;
}

// Flips for up to one second at the requested rate; true when three flips in a row take one
// frame period (within a millisecond), i.e. the display syncs at that rate. Flips that take
// a period because drawing them is that slow (software rendering on a busy machine) would
// pass too and let the game run unpaced once the machine is faster, so a display is only
// trusted when flips without sync then return clearly sooner.
//
// A display that syncs at the rate flips once a period as soon as its few queued frames are
// taken; when five flips after those miss the period by more than 2 ms, something else paces
// them (no sync, another rate, slow drawing) and the search ends there instead of after the
// full second, which start-up would otherwise always spend without vertical sync.
bool FindsVerticalSync(TGraphicsDriver& driver, int hertz) {
    constexpr int kQueuedFlips = 3;
    constexpr int kMisses = 5;
    int period = 1000 / hertz;
    int deadline = Millisecs() + 1000;
    int hits = 0;
    int flips = 0;
    int misses = 0;
    while (Elapsed(Millisecs(), deadline) > 0) {
        int t0 = Millisecs();
        driver.Flip(1);
        int d = Elapsed(t0, Millisecs()) - period;
        if (d >= -1 && d <= 1) {
            if (++hits == 3) break;
        } else {
            hits = 0;
        }
        if (++flips > kQueuedFlips && (d < -2 || d > 2) && ++misses == kMisses) return false;
    }
    if (hits < 3) return false;
    constexpr int kUnsyncedFlips = 3;
    int t0 = Millisecs();
    for (int i = 0; i < kUnsyncedFlips; ++i) driver.Flip(0);
    return Elapsed(t0, Millisecs()) < kUnsyncedFlips * period / 2;
}

}  // namespace

std::string TGraphicsMode::ToString() const {
    return std::to_string(width) + "," + std::to_string(height) + "," + std::to_string(depth) +
           " " + std::to_string(hertz) + "Hz";
}

void SetGraphicsDriver(const std::shared_ptr<TGraphicsDriver>& driver, int defaultFlags) {
    auto& s = State();
    s.driverChosen = true;
    if (driver != s.driver) {
        if (s.driver && s.current) s.driver->SetGraphics(nullptr);
        s.modes.clear();
        s.driver = driver;
    }
    s.defaultFlags = defaultFlags;
    ClearSettings();
}

std::shared_ptr<TGraphicsDriver> GetGraphicsDriver() {
    return Driver();
}

int DefaultGraphicsFlags() {
    return State().defaultFlags;
}

std::vector<TGraphicsMode> GraphicsModes() {
    auto& s = State();
    if (s.modes.empty() && Driver()) s.modes = s.driver->GraphicsModes();
    return s.modes;
}

int CountGraphicsModes() {
    return static_cast<int>(GraphicsModes().size());
}

void GetGraphicsMode(int index, int& width, int& height, int& depth, int& hertz) {
    auto modes = GraphicsModes();
    if (index < 0 || index >= static_cast<int>(modes.size()))
        throw RuntimeError("Attempt to index array element beyond array length");
    const TGraphicsMode& m = modes[index];
    width = m.width;
    height = m.height;
    depth = m.depth;
    hertz = m.hertz;
}

int GraphicsModeExists(int width, int height, int depth, int hertz) {
    for (const TGraphicsMode& m : GraphicsModes()) {
        if (width && m.width != width) continue;
        if (height && m.height != height) continue;
        if (depth && m.depth != depth) continue;
        if (hertz && m.hertz != hertz) continue;
        return 1;
    }
    return 0;
}

std::shared_ptr<TGraphics> CreateGraphics(int width, int height, int depth, int hertz, int flags) {
    const auto& driver = Driver();
    if (!driver) return nullptr;
    flags |= State().defaultFlags;
    try {
        return driver->CreateGraphics(width, height, depth, hertz, flags);
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<TGraphics> AttachGraphics(intptr_t widget, int flags) {
    const auto& driver = Driver();
    if (!driver) return nullptr;
    flags |= State().defaultFlags;
    try {
        return driver->AttachGraphics(widget, flags);
    } catch (...) {
        return nullptr;
    }
}

void CloseGraphics(const std::shared_ptr<TGraphics>& g) {
    if (!g) return;
    auto& s = State();
    std::shared_ptr<TGraphics> keep = g;  // g may be one of the references dropped below
    if (keep == s.opened) s.opened = nullptr;
    if (keep == s.current) SetGraphics(nullptr);
    keep->Close();
}

void SetGraphics(const std::shared_ptr<TGraphics>& g) {
    auto& s = State();
    if (!g) {
        if (s.driver && s.current) s.driver->SetGraphics(nullptr);
        ClearSettings();
        return;
    }
    std::shared_ptr<TGraphicsDriver> d = g->Driver();
    if (d != s.driver) {
        if (s.driver && s.current) s.driver->SetGraphics(nullptr);
        s.modes.clear();
        s.driver = d;
        s.driverChosen = true;
    }
    g->GetSettings(s.width, s.height, s.depth, s.hertz, s.flags);
    if (d) d->SetGraphics(g);
    s.current = g;
}

std::shared_ptr<TGraphics> CurrentGraphics() {
    return State().current;
}

int GraphicsWidth() {
    return State().width;
}
int GraphicsHeight() {
    return State().height;
}
int GraphicsDepth() {
    return State().depth;
}
int GraphicsHertz() {
    return State().hertz;
}
int GraphicsFlags() {
    return State().flags;
}

std::shared_ptr<TGraphics> Graphics(int width, int height, int depth, int hertz, int flags) {
    auto& s = State();
    EndGraphics();
    auto g = CreateGraphics(width, height, depth, hertz, flags | s.defaultFlags);
    if (!g) return nullptr;
    BumpSeq();
    SetGraphics(g);

    // Pace in software unless the display was found to sync at the requested rate.
    bool pacing = hertz != 0;
    if (pacing && depth != 0 && s.driver && FindsVerticalSync(*s.driver, hertz)) pacing = false;
    s.softwarePacing = pacing;
    s.rate = hertz;
    s.wholeMs = hertz != 0 ? 1000 / hertz : 0;
    s.remainder = hertz != 0 ? 1000 - s.wholeMs * hertz : 0;
    s.accumulator = 0;
    s.nextFrame = Millisecs();

    s.opened = g;
    if (depth != 0) MoveMouse(width / 2, height / 2);
    EnablePolledInput();
    return g;
}

void EndGraphics() {
    auto& s = State();
    if (!s.opened) return;
    BumpSeq();
    DisablePolledInput();
    CloseGraphics(s.opened);
}

void ShutdownGraphics() {
    EndGraphics();
    if (const auto& driver = State().driver) driver->Shutdown();
}

void Flip(int sync) {
    auto& s = State();
    RunHooks(FlipHook(), nullptr);
    const auto& driver = s.driver;
    if (!driver) return;
    bool paced = s.softwarePacing && s.current && s.current == s.opened;
    // The game's speeds are fixed steps per frame and it always asks for sync 1: without
    // vertical sync at its rate (none at all, or a faster display) the frame is held to
    // the requested rate here, whether sync is 1 or automatic. Sync 0 is never held.
    if (sync == 0 || !paced) {
        if (sync == -1) sync = s.depth != 0 ? 1 : 0;
        driver->Flip(sync);
        return;
    }
    s.nextFrame += s.wholeMs;
    s.accumulator += s.remainder;
    if (s.accumulator >= s.rate) {
        s.accumulator -= s.rate;
        s.nextFrame += 1;
    }
    int wait = Elapsed(Millisecs(), s.nextFrame);
    if (wait > 0) {
        Delay(wait);
    } else {
        s.nextFrame -= wait;  // a late frame is not made up for later
    }
    // Keep waiting for the vertical blank where the game asks for it and one exists.
    driver->Flip(sync == -1 ? 0 : sync);
}

int GraphicsSeq() {
    return State().seq;
}

int FlipHook() {
    auto& s = State();
    if (s.flipHook == 0) s.flipHook = AllocHookId();
    return s.flipHook;
}

bool SoftwarePacing() {
    return State().softwarePacing;
}

int SetGraphicsFullScreen(int fullScreen) {
    auto& s = State();
    if (!s.opened) return 0;
    if (!s.opened->SetFullScreen(fullScreen != 0)) return 0;
    if (s.current == s.opened) s.opened->GetSettings(s.width, s.height, s.depth, s.hertz, s.flags);
    return 1;
}

int GraphicsFullScreen() {
    auto& s = State();
    if (!s.opened) return 0;
    int width, height, depth, hertz, flags;
    s.opened->GetSettings(width, height, depth, hertz, flags);
    return depth != 0 ? 1 : 0;
}

void SetAppIcon(const std::shared_ptr<TPixmap>& icon) {
    State().appIcon = icon;
}

const std::shared_ptr<TPixmap>& AppIcon() {
    return State().appIcon;
}

}  // namespace zestrons
