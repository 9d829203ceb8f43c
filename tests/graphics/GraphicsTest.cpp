// The driver-neutral display layer over a scripted driver and the headless clock: driver
// selection, the open/close sequence, frame pacing and the mode functions.
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/opengl/GLDraw2DDriver.h"
#include "graphics/opengl/GLGraphicsDriver.h"
#include "platform/Backend.h"
#include "platform/Event.h"
#include "platform/Input.h"
#include "platform/RuntimeError.h"
#include "platform/headless/HeadlessBackend.h"

namespace zestrons {
namespace {

class FakeDriver;

class FakeGraphics : public TGraphics {
  public:
    FakeGraphics(std::shared_ptr<FakeDriver> driver, int w, int h, int d, int hz, int flags)
        : _driver(std::move(driver)), _w(w), _h(h), _d(d), _hz(hz), _flags(flags) {}
    std::shared_ptr<TGraphicsDriver> Driver() override;
    void GetSettings(int& w, int& h, int& d, int& hz, int& flags) override {
        w = _w;
        h = _h;
        d = _d;
        hz = _hz;
        flags = _flags;
    }
    void Close() override { closed = true; }
    bool closed = false;

  private:
    std::shared_ptr<FakeDriver> _driver;
    int _w, _h, _d, _hz, _flags;
};

// Flips take `flipMs` of the headless clock when they wait for the vertical blank, and
// `unsyncedMs` when they do not.
class FakeDriver : public TGraphicsDriver, public std::enable_shared_from_this<FakeDriver> {
  public:
    explicit FakeDriver(HeadlessBackend& clock) : _clock(clock) {}

    std::vector<TGraphicsMode> GraphicsModes() override { return modes; }
    std::shared_ptr<TGraphics> AttachGraphics(intptr_t, int) override { return nullptr; }
    std::shared_ptr<TGraphics> CreateGraphics(int w, int h, int d, int hz, int flags) override {
        lastFlags = flags;
        if (throwOnCreate) throw RuntimeError("GLGraphicsDriver failed to set display mode");
        return std::make_shared<FakeGraphics>(shared_from_this(), w, h, d, hz, flags);
    }
    void SetGraphics(const std::shared_ptr<TGraphics>& g) override { setCalls.push_back(g); }
    void Flip(int sync) override {
        syncs.push_back(sync);
        if (sync && !flipMs.empty()) {
            _clock.AdvanceClock(flipMs[flips % flipMs.size()]);
            ++flips;
        }
        if (!sync) _clock.AdvanceClock(unsyncedMs);
    }

    std::vector<TGraphicsMode> modes;
    std::vector<uint32_t> flipMs = {1};
    uint32_t unsyncedMs = 0;
    size_t flips = 0;
    std::vector<int> syncs;
    std::vector<std::shared_ptr<TGraphics>> setCalls;
    bool throwOnCreate = false;
    int lastFlags = 0;

  private:
    HeadlessBackend& _clock;
};

std::shared_ptr<TGraphicsDriver> FakeGraphics::Driver() {
    return _driver;
}

TGraphicsMode Mode(int w, int h, int d, int hz) {
    return {w, h, d, hz};
}

class GraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto backend = std::make_unique<HeadlessBackend>(5000);
        _clock = backend.get();
        SetBackend(std::move(backend));
        _driver = std::make_shared<FakeDriver>(*_clock);
        SetGraphicsDriver(_driver, GFX_BACKBUFFER);
    }
    void TearDown() override {
        // The driver's record of SetGraphics calls holds graphics that hold the driver.
        _driver->setCalls.clear();
        EndGraphics();
        SetGraphicsDriver(nullptr, 0);
        SetBackend(nullptr);
    }

    uint32_t Now() { return _clock->Millisecs(); }

    HeadlessBackend* _clock = nullptr;
    std::shared_ptr<FakeDriver> _driver;
};

TEST_F(GraphicsTest, SixtyHertzVerticalSyncSwitchesSoftwarePacingOff) {
    _driver->flipMs = {16, 17, 17};
    uint32_t start = Now();
    ASSERT_TRUE(Graphics(1024, 768, 16, 60, 0));
    EXPECT_FALSE(SoftwarePacing());
    EXPECT_EQ(Now() - start, 50u);  // three hits in a row end the test
    EXPECT_EQ(_driver->syncs, (std::vector<int>{1, 1, 1, 0, 0, 0}));  // then unsynced flips

    _driver->syncs.clear();
    uint32_t before = Now();
    Flip(1);
    EXPECT_EQ(_driver->syncs, std::vector<int>{1});
    EXPECT_EQ(Now() - before, 16u);  // only the flip's own wait
}

// The first flips may return at once while the display queues them; the sync that follows
// is still found, even with a few late flips before three in a row take a period.
TEST_F(GraphicsTest, QueuedFlipsBeforeTheSyncDoNotHideIt) {
    _driver->flipMs = {0, 0, 0, 16, 30, 16, 30, 16, 17, 17};
    ASSERT_TRUE(Graphics(1024, 768, 16, 60, 0));
    EXPECT_FALSE(SoftwarePacing());
}

// Software rendering on a busy machine: every flip takes a frame period, synced or not.
TEST_F(GraphicsTest, FlipsSlowWithoutSyncAreNotMistakenForVerticalSync) {
    _driver->flipMs = {16, 17, 17};
    _driver->unsyncedMs = 16;
    ASSERT_TRUE(Graphics(1024, 768, 16, 60, 0));
    EXPECT_TRUE(SoftwarePacing());
}

TEST_F(GraphicsTest, DisplaysWithoutSixtyHertzSyncArePacedToSixtyFramesASecond) {
    for (std::vector<uint32_t> flip : {std::vector<uint32_t>{1}, {7}, {16, 5}}) {
        _driver->flipMs = flip;  // no sync, a 144 Hz display, an irregular one
        uint32_t start = Now();
        ASSERT_TRUE(Graphics(1024, 768, 16, 60, 0));
        EXPECT_TRUE(SoftwarePacing()) << flip[0];
        // The search ends once flips clearly miss the period, well before its full second.
        EXPECT_LT(Now() - start, 200u);

        _driver->flipMs.clear();  // from now on flips take no time
        _driver->syncs.clear();
        uint32_t t0 = Now();
        int longFrames = 0;
        for (int frame = 0; frame < 60; ++frame) {
            uint32_t before = Now();
            Flip(1);
            uint32_t step = Now() - before;
            EXPECT_TRUE(step == 16 || step == 17) << step;
            longFrames += step == 17;
        }
        EXPECT_EQ(Now() - t0, 1000u);
        EXPECT_EQ(longFrames, 40);
        EXPECT_EQ(_driver->syncs, std::vector<int>(60, 1));  // vertical sync kept on
    }
}

TEST_F(GraphicsTest, SoftwarePacingKeepsItsRateAcrossTheClockWrap) {
    // The clock 100 ms before its 32-bit count wraps around.
    auto backend = std::make_unique<HeadlessBackend>(0xFFFFFFFFu - 99u);
    _clock = backend.get();
    SetBackend(std::move(backend));
    _driver = std::make_shared<FakeDriver>(*_clock);
    SetGraphicsDriver(_driver, GFX_BACKBUFFER);
    ASSERT_TRUE(Graphics(1024, 768, 0, 60, 0));
    ASSERT_TRUE(SoftwarePacing());
    _driver->flipMs.clear();
    uint32_t t0 = Now();
    for (int frame = 0; frame < 60; ++frame) {
        uint32_t before = Now();
        Flip(1);
        uint32_t step = Now() - before;
        EXPECT_TRUE(step == 16 || step == 17) << "frame " << frame << ": " << step;
    }
    EXPECT_EQ(Now() - t0, 1000u);
    EXPECT_LT(Now(), 1000u);  // the count did wrap
}

TEST_F(GraphicsTest, AutomaticSyncPacesAndFlipsWithoutWaiting) {
    ASSERT_TRUE(Graphics(1024, 768, 16, 60, 0));
    ASSERT_TRUE(SoftwarePacing());
    _driver->flipMs.clear();
    _driver->syncs.clear();
    uint32_t t0 = Now();
    for (int frame = 0; frame < 3; ++frame) Flip(-1);
    EXPECT_EQ(Now() - t0, 50u);  // 16 + 17 + 17
    EXPECT_EQ(_driver->syncs, (std::vector<int>{0, 0, 0}));
}

TEST_F(GraphicsTest, LateFramesAreNotMadeUpFor) {
    ASSERT_TRUE(Graphics(1024, 768, 16, 60, 0));
    _driver->flipMs.clear();
    Flip(1);
    _clock->AdvanceClock(50);  // a slow frame
    uint32_t before = Now();
    Flip(1);
    EXPECT_EQ(Now(), before);  // due already: no wait
    before = Now();
    Flip(1);
    uint32_t step = Now() - before;
    EXPECT_TRUE(step == 16 || step == 17) << step;  // a full period after the late one
}

TEST_F(GraphicsTest, SyncZeroIsNeverHeld) {
    ASSERT_TRUE(Graphics(1024, 768, 16, 60, 0));
    _driver->flipMs.clear();
    _driver->syncs.clear();
    uint32_t before = Now();
    Flip(0);
    Flip(0);
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(_driver->syncs, (std::vector<int>{0, 0}));
}

TEST_F(GraphicsTest, HertzZeroNeverPaces) {
    struct Case {
        int depth;
        int expectedSync;
    };
    for (Case c : {Case{16, 1}, Case{0, 0}}) {
        uint32_t start = Now();
        ASSERT_TRUE(Graphics(1024, 768, c.depth, 0, 0));
        EXPECT_EQ(Now(), start);  // no pacing test
        EXPECT_FALSE(SoftwarePacing());
        _driver->syncs.clear();
        Flip(-1);
        EXPECT_EQ(_driver->syncs, std::vector<int>{c.expectedSync}) << "depth " << c.depth;
    }
}

TEST_F(GraphicsTest, AWindowWithARatePacesWithoutTesting) {
    uint32_t start = Now();
    ASSERT_TRUE(Graphics(640, 480, 0, 60, 0));
    EXPECT_EQ(Now(), start);
    EXPECT_TRUE(SoftwarePacing());
    EXPECT_TRUE(_driver->syncs.empty());
}

TEST_F(GraphicsTest, OpenAndCloseBumpTheSequenceAndSwitchPolledInput) {
    int seq = GraphicsSeq();
    auto g = Graphics(800, 600, 0, 0, 4);
    ASSERT_TRUE(g);
    EXPECT_EQ(GraphicsSeq(), seq + 1);
    EXPECT_EQ(CurrentGraphics(), g);
    EXPECT_EQ(_driver->lastFlags, 4 | GFX_BACKBUFFER);
    EXPECT_EQ(GraphicsWidth(), 800);
    EXPECT_EQ(GraphicsHeight(), 600);
    EXPECT_EQ(GraphicsFlags(), 4 | GFX_BACKBUFFER);

    _clock->PushEvent(EVENT_KEYDOWN, 65);
    EXPECT_EQ(KeyHit(65), 1);

    ASSERT_TRUE(Graphics(800, 600, 0, 0, 0));  // closes the first
    EXPECT_EQ(GraphicsSeq(), seq + 3);
    EXPECT_TRUE(static_cast<FakeGraphics&>(*g).closed);

    EndGraphics();
    EXPECT_EQ(GraphicsSeq(), seq + 4);
    EXPECT_EQ(CurrentGraphics(), nullptr);
    EXPECT_EQ(GraphicsWidth(), 0);
    EndGraphics();
    EXPECT_EQ(GraphicsSeq(), seq + 4);

    _clock->PushEvent(EVENT_KEYDOWN, 66);
    EXPECT_EQ(KeyHit(66), 0);  // polled input is off with the display closed
}

TEST_F(GraphicsTest, FullScreenOpenCentresThePointer) {
    ASSERT_TRUE(Graphics(1024, 768, 16, 0, 0));
    EXPECT_EQ(_clock->MouseFieldX(), 512);
    EXPECT_EQ(_clock->MouseFieldY(), 384);
    EndGraphics();
    MoveMouse(3, 4);
    ASSERT_TRUE(Graphics(1024, 768, 0, 0, 0));
    EXPECT_EQ(_clock->MouseFieldX(), 3);
}

TEST_F(GraphicsTest, ADriverThatThrowsGivesNullAndOpensNothing) {
    _driver->throwOnCreate = true;
    int seq = GraphicsSeq();
    EXPECT_EQ(CreateGraphics(1024, 768, 16, 60, 0), nullptr);
    EXPECT_EQ(Graphics(1024, 768, 16, 60, 0), nullptr);
    EXPECT_EQ(GraphicsSeq(), seq);
    EXPECT_EQ(CurrentGraphics(), nullptr);
}

TEST_F(GraphicsTest, SetGraphicsDriverResetsTheContextEvenForTheSameDriver) {
    ASSERT_TRUE(Graphics(1024, 768, 0, 0, 0));
    _driver->setCalls.clear();
    SetGraphicsDriver(_driver, GFX_BACKBUFFER);
    EXPECT_EQ(CurrentGraphics(), nullptr);
    EXPECT_EQ(GraphicsWidth(), 0);
    EXPECT_TRUE(_driver->setCalls.empty());  // the same driver keeps its context

    ASSERT_TRUE(Graphics(1024, 768, 0, 0, 0));
    _driver->modes = {Mode(640, 480, 16, 60)};
    EXPECT_EQ(CountGraphicsModes(), 1);
    auto other = std::make_shared<FakeDriver>(*_clock);
    other->modes = {Mode(800, 600, 32, 0), Mode(1024, 768, 32, 0)};
    _driver->setCalls.clear();
    SetGraphicsDriver(other, 0);
    ASSERT_EQ(_driver->setCalls.size(), 1u);  // the old driver let go of its context
    EXPECT_EQ(_driver->setCalls[0], nullptr);
    EXPECT_EQ(CountGraphicsModes(), 2);  // the cache was emptied
    EXPECT_EQ(DefaultGraphicsFlags(), 0);
}

TEST_F(GraphicsTest, FlipRunsTheFlipHook) {
    static int runs;
    runs = 0;
    auto count = [](int, std::shared_ptr<void> data, const std::shared_ptr<void>&) {
        ++runs;
        return data;
    };
    AddHook(FlipHook(), count);
    ASSERT_TRUE(Graphics(1024, 768, 0, 0, 0));
    Flip(0);
    Flip(1);
    Flip(-1);
    RemoveHook(FlipHook(), count);
    EXPECT_EQ(runs, 3);
}

TEST_F(GraphicsTest, ModeQueries) {
    _driver->modes = {Mode(640, 480, 16, 60), Mode(1024, 768, 32, 75)};
    SetGraphicsDriver(_driver, GFX_BACKBUFFER);
    EXPECT_EQ(GraphicsModeExists(0, 0, 0, 0), 1);
    EXPECT_EQ(GraphicsModeExists(1024, 0, 0, 0), 1);
    EXPECT_EQ(GraphicsModeExists(1024, 768, 16, 0), 0);
    EXPECT_EQ(GraphicsModeExists(0, 0, 0, 75), 1);
    int w, h, d, hz;
    GetGraphicsMode(1, w, h, d, hz);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(hz, 75);
    EXPECT_THROW(GetGraphicsMode(2, w, h, d, hz), RuntimeError);
    EXPECT_EQ(GraphicsModes()[0].ToString(), "640,480,16 60Hz");

    _driver->modes.clear();
    SetGraphicsDriver(std::make_shared<FakeDriver>(*_clock), 0);
    EXPECT_EQ(GraphicsModeExists(0, 0, 0, 0), 0);
}

// Until a driver is chosen, the OpenGL 2D renderer is current (run in a fresh process, as
// the other tests choose drivers).
TEST(GraphicsDefaults, TheOpenGL2DRendererIsCurrentAtStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = GetGraphicsDriver() == GLDraw2DDriver() &&
                      DefaultGraphicsFlags() == GFX_BACKBUFFER && GraphicsSeq() == 0 &&
                      CurrentGraphics() == nullptr;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A back end that reports display modes of every depth.
class ModesBackend : public HeadlessBackend {
  public:
    std::vector<DisplayMode> DisplayModes() override {
        std::vector<DisplayMode> modes = {{640, 480, 8, 60}, {640, 480, 15, 60}};
        for (int i = 0; i < 1100; ++i) modes.push_back({800 + i, 600, i % 2 ? 32 : 16, 60});
        return modes;
    }
};

TEST(GLGraphicsDriverModes, NeverBelowSixteenBitsAndAtMost1024) {
    SetBackend(std::make_unique<ModesBackend>());
    auto modes = GLGraphicsDriver()->GraphicsModes();
    EXPECT_EQ(modes.size(), 1024u);
    EXPECT_EQ(modes[0].width, 800);
    for (const auto& m : modes) EXPECT_GE(m.depth, 16);
    SetBackend(nullptr);
}

TEST(GLGraphicsDriverHeadless, WithoutADisplayGraphicsIsNull) {
    SetBackend(std::make_unique<HeadlessBackend>());
    SetGraphicsDriver(GLGraphicsDriver(), GFX_BACKBUFFER);
    EXPECT_EQ(Graphics(1024, 768, 16, 60, 0), nullptr);
    EXPECT_EQ(CurrentGraphics(), nullptr);
    SetGraphicsDriver(nullptr, 0);
    SetBackend(nullptr);
}

}  // namespace
}  // namespace zestrons
