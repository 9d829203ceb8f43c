// The game's recorded draw calls (play_bench --record) drawn again by real renderers:
//
//  - the heaviest frame of the recording (the most draws), drawn over and over by our OpenGL
//    2D renderer and, in the same run, by SDL_Renderer (OpenGL back end, batching on) making
//    the same draws with SDL_RenderGeometry: median milliseconds per frame and their ratio;
//  - the whole recording, a minute of heavy play, drawn frame after frame by our renderer,
//    each frame timed from its first draw to the return of its flip: the slowest frames of
//    each round, and the slowest of every frame's best time over the rounds. A shared virtual
//    machine stops its processes now and then for tens of milliseconds, even one that only
//    spins; such a stop lands on one round's frame, while a frame that is slow to draw is
//    slow in every round.
//
//   replay_bench RECORDING [--rounds R] [--repeat F] [--only ours] [--atlas 0|1]
//
// --only ours leaves SDL_Renderer out (for profiling our renderer; its figures are then 0).
// Our renderer shares atlas pages among small images as the game has it draw; --atlas 0
// gives each image a texture of its own.
// Each frame is drawn at the driver level, as the recording driver received it: the drawing
// state (blend, alpha, colour, matrix) is handed over only where it changes, then the draw.
// An untimed round comes first and the timed rounds alternate which renderer starts, so that
// neither pays for the process's first use of the driver. Prints "key value" lines.
#include <GL/gl.h>
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/Measure.h"
#include "bench/play/Recording.h"
#include "graphics/Draw2D.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"
#include "graphics/opengl/GLDraw2DDriver.h"
#include "platform/Backend.h"
#include "platform/sdl/SdlBackend.h"

using namespace zestrons;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

void PumpSdl() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

bool Draws(const ReplayRecord& r) {
    const auto kind = static_cast<DrawKind>(r.kind);
    return kind == DrawKind::Image || kind == DrawKind::Rect || kind == DrawKind::Cls;
}

struct FrameTime {
    double wall = -1;
    double cpu = -1;
};

// Our renderer, driven at the driver level.
class Ours {
  public:
    Ours(const Recording& recording, bool atlas) : _recording(recording), _atlas(atlas) {}

    bool Open() {
        _driver = GLDraw2DDriver();
        _driver->SetTextureAtlas(_atlas);
        SetGraphicsDriver(_driver, GFX_BACKBUFFER);
        if (!Graphics(kWidth, kHeight, 0, 0, 0)) return false;
        for (const ReplayImage& image : _recording.images)
            _frames.push_back(_driver->CreateFrameFromPixmap(image.pixmap, image.flags));
        Forget();
        return true;
    }
    void Close() {
        _frames.clear();
        EndGraphics();
    }

    void Draw(const std::vector<ReplayRecord>& frame) {
        for (const ReplayRecord& r : frame) {
            if (!Draws(r)) continue;
            if (r.blend != _blend) _driver->SetBlend(_blend = r.blend);
            if (r.alpha != _alpha) _driver->SetAlpha(_alpha = r.alpha);
            if (r.red != _red || r.green != _green || r.blue != _blue) {
                _driver->SetColor(_red = r.red, _green = r.green, _blue = r.blue);
            }
            if (r.ix != _ix || r.iy != _iy || r.jx != _jx || r.jy != _jy) {
                _driver->SetTransform(_ix = r.ix, _iy = r.iy, _jx = r.jx, _jy = r.jy);
            }
            switch (static_cast<DrawKind>(r.kind)) {
                case DrawKind::Image:
                    if (auto& f = _frames[static_cast<size_t>(r.image)])
                        f->Draw(r.x0, r.y0, r.x1, r.y1, r.tx, r.ty);
                    break;
                case DrawKind::Rect:
                    _driver->DrawRect(r.x0, r.y0, r.x1, r.y1, r.tx, r.ty);
                    break;
                case DrawKind::Cls:
                    _driver->Cls();
                    break;
                default:
                    break;
            }
        }
        Flip(0);
        PumpSdl();
    }

  private:
    // The state last handed to the driver is unknown after opening: hand everything over.
    void Forget() {
        _blend = -1;
        _alpha = -1;
        _red = _green = _blue = -1;
        _ix = _iy = _jx = _jy = -1e30f;
    }

    const Recording& _recording;
    bool _atlas;
    std::shared_ptr<TGLDraw2DDriver> _driver;
    std::vector<std::shared_ptr<TImageFrame>> _frames;
    int _blend = -1;
    float _alpha = -1;
    int _red = -1, _green = -1, _blue = -1;
    float _ix = 0, _iy = 0, _jx = 0, _jy = 0;
};

// SDL_Renderer making the same draws: each image or rectangle one SDL_RenderGeometry call of
// its four mapped corners, tinted by vertex colour; masked drawing (alpha test) becomes
// blending, which SDL offers instead.
class Sdl {
  public:
    explicit Sdl(const Recording& recording) : _recording(recording) {}

    bool Open() {
        SDL_GL_ResetAttributes();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        _window = SDL_CreateWindow("SDL_Renderer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!_window) return false;
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
        if (!_renderer) return false;
        for (const ReplayImage& image : _recording.images) {
            const TPixmap& p = *image.pixmap;
            // RGBA bytes in memory are SDL's ABGR8888 on a little-endian machine.
            SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888,
                                               SDL_TEXTUREACCESS_STATIC, p.width, p.height);
            if (t) SDL_UpdateTexture(t, nullptr, p.pixels, p.pitch);
            _textures.push_back(t);
            _textureBlend.push_back(-1);
        }
        return true;
    }
    void Close() {
        for (SDL_Texture* t : _textures) {
            if (t) SDL_DestroyTexture(t);
        }
        _textures.clear();
        _textureBlend.clear();
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_window) SDL_DestroyWindow(_window);
        _renderer = nullptr;
        _window = nullptr;
    }

    void Draw(const std::vector<ReplayRecord>& frame) {
        static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
        for (const ReplayRecord& r : frame) {
            if (!Draws(r)) continue;
            const auto kind = static_cast<DrawKind>(r.kind);
            const SDL_BlendMode blend = BlendOf(r.blend);
            if (kind == DrawKind::Cls) {
                SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
                SDL_RenderClear(_renderer);
                continue;
            }
            SDL_Texture* texture = nullptr;
            if (kind == DrawKind::Image) {
                const size_t i = static_cast<size_t>(r.image);
                texture = _textures[i];
                if (!texture) continue;
                if (_textureBlend[i] != blend) {
                    SDL_SetTextureBlendMode(texture, blend);
                    _textureBlend[i] = blend;
                }
            } else {
                SDL_SetRenderDrawBlendMode(_renderer, blend);
            }
            const SDL_Color color{Clamp(r.red), Clamp(r.green), Clamp(r.blue),
                                  Clamp(static_cast<int>(r.alpha * 255.0f + 0.5f))};
            const float xs[4] = {r.x0, r.x1, r.x1, r.x0};
            const float ys[4] = {r.y0, r.y0, r.y1, r.y1};
            const float us[4] = {0, 1, 1, 0};
            const float vs[4] = {0, 0, 1, 1};
            SDL_Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                v[k].position.x = xs[k] * r.ix + ys[k] * r.iy + r.tx;
                v[k].position.y = xs[k] * r.jx + ys[k] * r.jy + r.ty;
                v[k].color = color;
                v[k].tex_coord.x = us[k];
                v[k].tex_coord.y = vs[k];
            }
            SDL_RenderGeometry(_renderer, texture, v, 4, kIndices, 6);
        }
        SDL_RenderPresent(_renderer);
        PumpSdl();
    }

  private:
    static Uint8 Clamp(int v) { return static_cast<Uint8>(std::clamp(v, 0, 255)); }
    static SDL_BlendMode BlendOf(int blend) {
        switch (blend) {
            case BLEND_SOLID:
                return SDL_BLENDMODE_NONE;
            case BLEND_LIGHT:
                return SDL_BLENDMODE_ADD;
            case BLEND_SHADE:
                return SDL_BLENDMODE_MOD;
            default:
                return SDL_BLENDMODE_BLEND;
        }
    }

    const Recording& _recording;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::vector<SDL_Texture*> _textures;
    std::vector<int> _textureBlend;
};

// Draws `frame` `count` times after `warmup` untimed draws: milliseconds per frame.
template <class R>
FrameTime TimeRepeated(R& renderer, const std::vector<ReplayRecord>& frame, int count, int warmup) {
    for (int i = 0; i < warmup; ++i) renderer.Draw(frame);
    glFinish();
    // Timed in batches, each finished before the next: the median batch is the figure, so a
    // stop of the whole machine in one batch does not move it.
    constexpr int kBatch = 10;
    std::vector<double> wall, cpu;
    for (int done = 0; done < count; done += kBatch) {
        const int n = std::min(kBatch, count - done);
        const auto t0 = Clock::now();
        const double c0 = bench::ProcessCpuMs();
        for (int i = 0; i < n; ++i) renderer.Draw(frame);
        glFinish();
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / n);
        cpu.push_back((bench::ProcessCpuMs() - c0) / n);
    }
    FrameTime t;
    t.wall = bench::Median(wall);
    t.cpu = bench::Median(cpu);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: replay_bench RECORDING [--rounds R] [--repeat F] [--only ours] "
                     "[--atlas 0|1]\n");
        return 2;
    }
    int rounds = 3;
    int repeat = 200;
    bool withSdl = true;
    bool atlas = true;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--repeat") repeat = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--only") withSdl = std::string(argv[i + 1]) != "ours";
        if (option == "--atlas") atlas = std::atoi(argv[i + 1]) != 0;
    }
    Recording recording;
    if (!recording.Load(argv[1]) || recording.frames.empty()) {
        std::fprintf(stderr, "replay_bench: cannot read the recording %s\n", argv[1]);
        return 1;
    }
    std::string error;
    auto backend = CreateSdlBackend(&error);
    if (!backend) {
        std::fprintf(stderr, "replay_bench: no display: %s\n", error.c_str());
        return 1;
    }
    SetBackend(std::move(backend));

    size_t heaviest = 0;
    auto drawCount = [](const std::vector<ReplayRecord>& f) {
        return std::count_if(f.begin(), f.end(), Draws);
    };
    for (size_t i = 1; i < recording.frames.size(); ++i) {
        if (drawCount(recording.frames[i]) > drawCount(recording.frames[heaviest])) heaviest = i;
    }
    const auto& scene = recording.frames[heaviest];
    std::printf("scene_frame %zu\nscene_draws %ld\n", heaviest, long(drawCount(scene)));

    // Our renderer's scene and minute, and SDL_Renderer's scene; false when one cannot open.
    auto runOurs = [&](FrameTime& scene_time, std::vector<double>* times) {
        Ours ours(recording, atlas);
        if (!ours.Open()) return false;
        scene_time = TimeRepeated(ours, scene, repeat, 20);
        // The minute of play, frame after frame, each timed on its own.
        if (times) {
            times->reserve(recording.frames.size());
            for (const auto& frame : recording.frames) {
                const auto t0 = Clock::now();
                ours.Draw(frame);
                times->push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
        }
        ours.Close();
        return true;
    };
    auto runSdl = [&](FrameTime& scene_time) {
        if (!withSdl) {
            scene_time = {0, 0};
            return true;
        }
        Sdl sdl(recording);
        const bool open = sdl.Open();
        if (open) scene_time = TimeRepeated(sdl, scene, repeat, 20);
        sdl.Close();
        return open;
    };

    // An untimed round first: the process's first textures, shaders and memory requests cost
    // whichever renderer comes first. The rounds then alternate which one starts.
    FrameTime o, s;
    if (!runOurs(o, nullptr)) {
        std::fprintf(stderr, "replay_bench: cannot open our display\n");
        return 1;
    }
    if (!runSdl(s)) {
        std::fprintf(stderr, "replay_bench: SDL_Renderer failed: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<double> oursWall, oursCpu, sdlWall, sdlCpu, minuteMax, minuteP99, minuteOver,
        minuteMean;
    std::vector<double> best;        // each frame's best time over the rounds
    std::vector<double> sceneRatio;  // ours / SDL_Renderer, round by round
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> times;
        if (round % 2 == 1) runSdl(s);
        runOurs(o, &times);
        if (round % 2 == 0) runSdl(s);

        oursWall.push_back(o.wall);
        oursCpu.push_back(o.cpu);
        sdlWall.push_back(s.wall);
        sdlCpu.push_back(s.cpu);
        sceneRatio.push_back(o.wall / s.wall);
        double sum = 0;
        int over = 0;
        for (double t : times) {
            sum += t;
            if (t > 1000.0 / 60) ++over;
        }
        minuteMax.push_back(*std::max_element(times.begin(), times.end()));
        minuteP99.push_back(bench::Percentile(times, 0.99));
        minuteOver.push_back(over);
        minuteMean.push_back(sum / double(times.size()));
        if (best.empty()) best = times;
        for (size_t i = 0; i < best.size() && i < times.size(); ++i)
            best[i] = std::min(best[i], times[i]);
        std::fprintf(stderr,
                     "round %d: scene ours %.2f ms (cpu %.2f), SDL_Renderer %.2f ms (cpu %.2f); "
                     "minute mean %.2f, p99 %.2f, max %.2f ms, %d frames over 16.7 ms\n",
                     round + 1, o.wall, o.cpu, s.wall, s.cpu, minuteMean.back(), minuteP99.back(),
                     minuteMax.back(), over);
    }
    std::printf("scene_ours_ms %.3f\nscene_sdl_ms %.3f\n", bench::Median(oursWall),
                bench::Median(sdlWall));
    std::printf("scene_ratio %.3f\n", bench::Median(sceneRatio));
    std::printf("scene_ours_cpu_ms %.3f\nscene_sdl_cpu_ms %.3f\n", bench::Median(oursCpu),
                bench::Median(sdlCpu));
    std::printf("minute_frames %zu\nminute_mean_ms %.3f\nminute_p99_ms %.3f\nminute_max_ms %.3f\n",
                recording.frames.size(), bench::Median(minuteMean), bench::Median(minuteP99),
                bench::Median(minuteMax));
    std::printf("minute_over_16_7 %.0f\n", bench::Median(minuteOver));
    std::printf(
        "minute_best_max_ms %.3f\nminute_best_p99_ms %.3f\nminute_best_over_16_7 %ld\n",
        *std::max_element(best.begin(), best.end()), bench::Percentile(best, 0.99),
        long(std::count_if(best.begin(), best.end(), [](double t) { return t > 1000.0 / 60; })));
    SetBackend(nullptr);
    return 0;
}
