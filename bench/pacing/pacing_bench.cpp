// Opens Graphics(1024, 768, 16, 60) the way the game does and flips with Flip(1) for a number
// of seconds, then prints the frame rate and the frame intervals.
//
//   pacing_bench [seconds]
//   ZESTRONS_BENCH_VSYNC_HZ=144 pacing_bench   flips block like a 144 Hz vertical sync
//   pacing_bench [seconds] --floor             no display: only the sleeps of software pacing,
//                                              by the same rule, measured the same way. What
//                                              the machine allows: a late wake-up is not made
//                                              up later, so a machine that stalls processes
//                                              loses those frames here too.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/Measure.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/GLGraphicsDriver.h"
#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/sdl/SdlBackend.h"

using namespace zestrons;
using Clock = std::chrono::steady_clock;

namespace {

class SimulatedSyncDriver;

class SimulatedSyncGraphics : public TGraphics {
  public:
    SimulatedSyncGraphics(std::shared_ptr<TGraphicsDriver> driver, std::shared_ptr<TGraphics> inner)
        : _driver(std::move(driver)), inner(std::move(inner)) {}
    std::shared_ptr<TGraphicsDriver> Driver() override { return _driver; }
    void GetSettings(int& w, int& h, int& d, int& hz, int& flags) override {
        inner->GetSettings(w, h, d, hz, flags);
    }
    void Close() override { inner->Close(); }

  private:
    std::shared_ptr<TGraphicsDriver> _driver;

  public:
    std::shared_ptr<TGraphics> inner;
};

// The OpenGL driver, except that a flip with sync waits for the next vertical blank of a
// display refreshing at `hertz`, as a real one would.
class SimulatedSyncDriver : public TGraphicsDriver,
                            public std::enable_shared_from_this<SimulatedSyncDriver> {
  public:
    SimulatedSyncDriver(std::shared_ptr<TGLGraphicsDriver> inner, double hertz)
        : _inner(std::move(inner)),
          _period(std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(1 / hertz))),
          _origin(Clock::now()) {}

    std::vector<TGraphicsMode> GraphicsModes() override { return _inner->GraphicsModes(); }
    std::shared_ptr<TGraphics> AttachGraphics(intptr_t, int) override { return nullptr; }
    std::shared_ptr<TGraphics> CreateGraphics(int w, int h, int d, int hz, int flags) override {
        auto g = _inner->CreateGraphics(w, h, d, hz, flags);
        if (!g) return nullptr;
        return std::make_shared<SimulatedSyncGraphics>(shared_from_this(), g);
    }
    void SetGraphics(const std::shared_ptr<TGraphics>& g) override {
        auto* s = dynamic_cast<SimulatedSyncGraphics*>(g.get());
        _inner->SetGraphics(s ? s->inner : nullptr);
    }
    void Flip(int sync) override {
        _inner->Flip(0);
        if (!sync) return;
        auto since = Clock::now() - _origin;
        auto next = _origin + (since / _period + 1) * _period;
        std::this_thread::sleep_until(next);
    }

  private:
    std::shared_ptr<TGLGraphicsDriver> _inner;
    Clock::duration _period;
    Clock::time_point _origin;
};

// Sleeps to the 60 Hz schedule that Flip keeps without vertical sync: 16 ms a frame plus one
// more on 40 of every 60, waiting with Delay and, after a late frame, going on from now.
void SleepOneFrame(int& nextFrame, int& accumulator) {
    constexpr int kRate = 60;
    nextFrame += 1000 / kRate;
    accumulator += 1000 % kRate;
    if (accumulator >= kRate) {
        accumulator -= kRate;
        nextFrame += 1;
    }
    const int wait = nextFrame - Millisecs();
    if (wait > 0) {
        Delay(wait);
    } else {
        nextFrame -= wait;
    }
}

// The title line, then frames, rate and intervals of the moments in `times`.
void PrintIntervals(const std::string& title, const std::vector<Clock::time_point>& times) {
    std::vector<double> intervals;
    for (size_t i = 1; i < times.size(); ++i)
        intervals.push_back(
            std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
    double total = std::chrono::duration<double>(times.back() - times.front()).count();
    std::printf("%s\n", title.c_str());
    std::printf(
        "%zu frames in %.2f s: %.2f fps; frame interval median %.2f ms, p99 %.2f ms, max %.2f ms\n",
        intervals.size(), total, intervals.size() / total, bench::Median(intervals),
        bench::Percentile(intervals, 0.99), bench::Percentile(intervals, 1));
    // A shared machine holds processes up now and then; the rate of the frames it did not hold
    // up shows whether the schedule itself keeps 60 a second.
    size_t steady = 0;
    const double steadyFps = bench::SteadyRate(intervals, &steady);
    std::printf(
        "steady: %.2f fps over %zu intervals (%zu left out: those over 25 ms and the next)\n",
        steadyFps, steady, intervals.size() - steady);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const bool floor = argc > 2 && std::string(argv[2]) == "--floor";
    const auto duration =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::string error;
    auto backend = CreateSdlBackend(&error);
    if (!backend) {
        std::fprintf(stderr, "pacing_bench: %s\n", error.c_str());
        return 1;
    }
    SetBackend(std::move(backend));

    if (floor) {
        std::vector<Clock::time_point> wakes{Clock::now()};
        int nextFrame = Millisecs();
        int accumulator = 0;
        const auto end = wakes.front() + duration;
        while (Clock::now() < end) {
            SleepOneFrame(nextFrame, accumulator);
            wakes.push_back(Clock::now());
        }
        PrintIntervals("floor: no display, the sleeps of software pacing alone", wakes);
        SetBackend(nullptr);
        return 0;
    }

    SetAppTitle("Zestrons pacing");
    std::shared_ptr<TGraphicsDriver> driver = GLGraphicsDriver();
    const char* simulated = std::getenv("ZESTRONS_BENCH_VSYNC_HZ");
    double simulatedHz = simulated ? std::atof(simulated) : 0;
    if (simulatedHz > 0)
        driver = std::make_shared<SimulatedSyncDriver>(GLGraphicsDriver(), simulatedHz);
    SetGraphicsDriver(driver, GFX_BACKBUFFER);
    if (!Graphics(1024, 768, 16, 60, 0)) {
        std::fprintf(stderr, "pacing_bench: cannot open the display\n");
        return 1;
    }

    std::vector<Clock::time_point> flips{Clock::now()};
    const auto end = flips.front() + duration;
    for (int frame = 0; Clock::now() < end; ++frame) {
        float shade = static_cast<float>(frame % 60) / 60.0f;
        glClearColor(shade, 0.2f, 1 - shade, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        KeyHit(27);  // pumps messages, as every frame of the game does
        Flip(1);
        flips.push_back(Clock::now());
    }
    PrintIntervals(std::string("display ") + (simulatedHz > 0 ? "simulated" : "real") + ", flips " +
                       (simulatedHz > 0 ? std::to_string(static_cast<int>(simulatedHz)) + " Hz sync"
                                        : std::string("as the display gives them")) +
                       ", software pacing " + (SoftwarePacing() ? "on" : "off"),
                   flips);
    EndGraphics();
    SetBackend(nullptr);
    return 0;
}
