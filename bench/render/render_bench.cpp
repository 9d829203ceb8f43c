// Frame time of a synthetic scene drawn by our OpenGL 2D renderer and, in the same run, by
// SDL_Renderer (OpenGL back end, batching on): a 1229 x 922 background turned by a changing
// angle, then N rotated, scaled, alpha-blended 64 x 64 sprites from 8 textures.
//
//   render_bench [--frames F] [--rounds R] [--sprites N,N,...] [--reorder 0|1]
//                [--only ours|sdl]
//
// Each round draws every N with our renderer, then with SDL's; the median frame time over the
// rounds is reported with the ratio ours / SDL, both as wall-clock time and as the CPU time of
// the whole process (all of llvmpipe's threads), which a busy machine disturbs far less.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/common/Measure.h"
#include "graphics/Draw2D.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"
#include "graphics/opengl/GLDraw2DDriver.h"
#include "platform/Backend.h"
#include "platform/sdl/SdlBackend.h"

using namespace zestrons;

namespace {

// The window is 1024 x 768, and the background is 1.2 times that, rounded up (1228.8 x 921.6 gives
// 1229 x 922).
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kBgWidth = 1229;
constexpr int kBgHeight = 922;
constexpr int kSpriteSize = 64;
// Each sprite picks one of these textures with Next() % 8, so all eight appear in the draw order.
constexpr int kTextures = 8;

// A small deterministic generator, so both renderers draw the same scene.
struct Lcg {
    // Both renderers seed this with 12345, so they get the same pixel noise and the same sprites.
    uint32_t state;
    // The constants give a full-period generator modulo 2^32. Shifting out the low 8 bits drops
    // its least random bits, so Next returns 24 bits.
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // Uses 16 bits of Next, so the result lies in [0, 65535/65536]; for example 0x8000 gives 0.5.
    float Unit() { return static_cast<float>(Next() & 0xFFFF) / 65536.0f; }
};

// Positions are window pixels and the velocities are pixels per frame. Rotation and spin are in
// degrees, since RunSdl passes rotation to SDL_RenderCopyExF as its angle. Scale ranges over [0.5,
// 2) and alpha over [0.3, 1).
struct Sprite {
    int texture;
    float x, y, vx, vy, rotation, spin, scale, alpha;
};

struct Scene {
    std::shared_ptr<TPixmap> background;
    std::vector<std::shared_ptr<TPixmap>> textures;
    std::vector<Sprite> sprites;

    // The background uses one Next call per pixel before any sprite is made. Changing the
    // background size therefore changes every sprite, but both renderers still see identical
    // scenes.
    explicit Scene(int count) {
        Lcg rng{12345};
        background = CreatePixmap(kBgWidth, kBgHeight, PIX_RGBA8888);
        for (int y = 0; y < kBgHeight; ++y) {
            uint8_t* row = background->PixelPtr(0, y);
            for (int x = 0; x < kBgWidth; ++x) {
                // About one pixel in 97 gets +200 as a star. The min clamps the channel; for
                // example x = 1000 gives 125 + 200, stored as 255.
                const int stars = (rng.Next() % 97) == 0 ? 200 : 0;
                row[4 * x + 0] = static_cast<uint8_t>(std::min(255, x / 8 + stars));
                row[4 * x + 1] = static_cast<uint8_t>(std::min(255, y / 6 + stars));
                // Blue stays in 90..153 without stars; (x ^ y) & 63 adds a checked pattern that
                // rotation makes visible.
                row[4 * x + 2] = static_cast<uint8_t>(std::min(255, 90 + ((x ^ y) & 63) + stars));
                row[4 * x + 3] = 255;
            }
        }
        for (int t = 0; t < kTextures; ++t) {
            auto p = CreatePixmap(kSpriteSize, kSpriteSize, PIX_RGBA8888);
            for (int y = 0; y < kSpriteSize; ++y) {
                for (int x = 0; x < kSpriteSize; ++x) {
                    // The centre of a 64-pixel grid is at 31.5. Pixels outside the radius-31 disc
                    // get alpha 0; the corner (0,0) has dx² + dy² = 1984.5 > 961, so it is
                    // transparent.
                    const float dx = static_cast<float>(x) - 31.5f;
                    const float dy = static_cast<float>(y) - 31.5f;
                    const bool inside = dx * dx + dy * dy < 31.0f * 31.0f;
                    uint8_t* q = p->PixelPtr(x, y);
                    // With t up to 7, red goes to 229. Green runs from 255 down to 3 and blue from
                    // 60 up to 249, so no channel wraps in a byte.
                    q[0] = static_cast<uint8_t>(40 + 27 * t);
                    q[1] = static_cast<uint8_t>(255 - 4 * x);
                    q[2] = static_cast<uint8_t>(60 + 3 * y);
                    q[3] = inside ? 255 : 0;
                }
            }
            textures.push_back(p);
        }
        for (int i = 0; i < count; ++i) {
            Sprite s;
            s.texture = static_cast<int>(rng.Next() % kTextures);
            s.x = rng.Unit() * kWidth;
            s.y = rng.Unit() * kHeight;
            s.vx = rng.Unit() * 4 - 2;
            s.vy = rng.Unit() * 4 - 2;
            s.rotation = rng.Unit() * 360;
            s.spin = rng.Unit() * 6 - 3;
            s.scale = 0.5f + rng.Unit() * 1.5f;
            s.alpha = 0.3f + rng.Unit() * 0.7f;
            sprites.push_back(s);
        }
    }

    // Adding the window size before fmod keeps the argument positive, because velocities are at
    // least -2. For example, x = 1 and vx = -1.5 gives fmod(1023.5, 1024) = 1023.5, which wraps to
    // the far edge. Rotation is not wrapped and keeps growing.
    void Step() {
        for (Sprite& s : sprites) {
            s.x = std::fmod(s.x + s.vx + kWidth, static_cast<float>(kWidth));
            s.y = std::fmod(s.y + s.vy + kHeight, static_cast<float>(kHeight));
            s.rotation += s.spin;
        }
    }
};

using Clock = std::chrono::steady_clock;

// Milliseconds per frame: wall clock and process CPU time.
struct FrameTime {
    // -1 marks a renderer that could not open. The Run functions return {} in that case, and main
    // tests wall < 0.
    double wall = -1;
    double cpu = -1;
};

// Times frames [warmup, warmup + frames) of `frame`.
template <class F>
FrameTime TimeFrames(int frames, int warmup, F&& frame) {
    // The clocks start when frame index reaches warmup, so the first warmup frames are drawn but
    // not timed. The divisions rely on frames >= 1, which main's std::max ensures.
    Clock::time_point start;
    double cpu0 = 0;
    for (int i = 0; i < warmup + frames; ++i) {
        if (i == warmup) {
            start = Clock::now();
            cpu0 = bench::ProcessCpuMs();
        }
        frame();
    }
    FrameTime t;
    t.wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
    t.cpu = (bench::ProcessCpuMs() - cpu0) / frames;
    return t;
}

// Drains and discards every pending SDL event each frame.
void PumpSdl() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

// Frame time of our renderer; negative when it cannot open.
FrameTime RunOurs(int count, int frames, int warmup, bool reorder) {
    // Built before the display opens, so RunOurs uses the same random sequence as RunSdl.
    Scene scene(count);
    // The reorder setting is applied to the driver before Graphics opens the display with it.
    GLDraw2DDriver()->SetReorderQuads(reorder);
    SetGraphicsDriver(GLDraw2DDriver(), GFX_BACKBUFFER);
    if (!Graphics(kWidth, kHeight, 0, 0, 0)) return {};
    AutoImageFlags(IMG_MASKED | IMG_DYNAMIC);  // the game's flags: nearest filtering
    // Images loaded while this is on are drawn centred on their position. This matches RunSdl,
    // whose rectangles start at x - size / 2. It is switched off again after loading.
    AutoMidHandle(1);
    auto background = LoadImage(scene.background, -1);
    std::vector<std::shared_ptr<TImage>> textures;
    for (const auto& p : scene.textures) textures.push_back(LoadImage(p, -1));
    AutoMidHandle(0);

    // The angle grows by 0.3 every frame, warmup frames included, just as in RunSdl.
    float angle = 0;
    const FrameTime t = TimeFrames(frames, warmup, [&] {
        // The state is reset every frame because the sprite loop leaves the blend, alpha and
        // transform changed from the previous frame.
        SetBlend(BLEND_SOLID);
        SetAlpha(1);
        SetTransform(angle, 1.2f, 1.2f);
        DrawImage(background, kWidth / 2.0f, kHeight / 2.0f);
        angle += 0.3f;
        SetBlend(BLEND_ALPHA);
        for (const Sprite& s : scene.sprites) {
            SetTransform(s.rotation, s.scale, s.scale);
            SetAlpha(s.alpha);
            DrawImage(textures[s.texture], s.x, s.y);
        }
        // The transform is restored before the flip, so the last sprite's rotation and scale do
        // not carry into anything Flip draws.
        SetTransform(0, 1, 1);
        Flip(0);
        PumpSdl();
        // Stepping after the flip means the first frame draws the initial positions.
        scene.Step();
    });
    EndGraphics();
    return t;
}

SDL_Texture* MakeSdlTexture(SDL_Renderer* renderer, const std::shared_ptr<TPixmap>& p,
                            SDL_BlendMode blend) {
    // RGBA bytes in memory are SDL's ABGR8888 on a little-endian machine.
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       p->width, p->height);
    if (!t) return nullptr;
    // The pitch is passed so SDL reads rows with the pixmap's own stride.
    SDL_UpdateTexture(t, nullptr, p->pixels, p->pitch);
    SDL_SetTextureBlendMode(t, blend);
    return t;
}

FrameTime RunSdl(int count, int frames, int warmup) {
    Scene scene(count);
    // Returns the GL attributes to SDL's defaults, so settings left by our renderer's window do
    // not shape this one.
    SDL_GL_ResetAttributes();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // "0" selects nearest filtering, matching the flags our renderer loads its images with.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Window* window =
        SDL_CreateWindow("SDL_Renderer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                         kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return {};
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        SDL_DestroyWindow(window);
        return {};
    }
    SDL_Texture* background = MakeSdlTexture(renderer, scene.background, SDL_BLENDMODE_NONE);
    std::vector<SDL_Texture*> textures;
    for (const auto& p : scene.textures) {
        textures.push_back(MakeSdlTexture(renderer, p, SDL_BLENDMODE_BLEND));
    }

    float angle = 0;
    const FrameTime t = TimeFrames(frames, warmup, [&] {
        // The background is scaled by 1.2 and centred. For example, bw = 1474.8, so the left edge
        // is 512 - 737.4 = -225.4.
        const float bw = kBgWidth * 1.2f, bh = kBgHeight * 1.2f;
        const SDL_FRect bg{kWidth / 2.0f - bw / 2, kHeight / 2.0f - bh / 2, bw, bh};
        SDL_RenderCopyExF(renderer, background, nullptr, &bg, angle, nullptr, SDL_FLIP_NONE);
        angle += 0.3f;
        for (const Sprite& s : scene.sprites) {
            const float size = kSpriteSize * s.scale;
            const SDL_FRect dst{s.x - size / 2, s.y - size / 2, size, size};
            // The alpha is converted by truncation; for example 0.3 gives 76.5, which becomes 76.
            // It is set before every copy because sprites share textures.
            SDL_SetTextureAlphaMod(textures[s.texture], static_cast<Uint8>(s.alpha * 255.0f));
            SDL_RenderCopyExF(renderer, textures[s.texture], nullptr, &dst, s.rotation, nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_RenderPresent(renderer);
        PumpSdl();
        scene.Step();
    });
    // The textures are destroyed before the renderer that owns them, and the renderer before its
    // window.
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
    SDL_DestroyTexture(background);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return t;
}

// atoi stops at the comma, so "100,500" yields {100, 500}. An empty string yields no counts, a
// trailing comma adds nothing, and a non-numeric piece yields 0.
std::vector<int> ParseCounts(const char* text) {
    std::vector<int> counts;
    for (const char* p = text; *p;) {
        counts.push_back(std::atoi(p));
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 200;
    int rounds = 3;
    std::vector<int> counts = {100, 500};
    bool reorder = true;
    std::string only;  // one renderer alone, for profiling; no ratios then
    // Options are read in name–value pairs. An unknown name is skipped together with its value,
    // and a final name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--frames") {
            frames = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--rounds") {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--sprites") {
            counts = ParseCounts(argv[i + 1]);
        } else if (option == "--reorder") {
            reorder = std::atoi(argv[i + 1]) != 0;
        } else if (option == "--only") {
            only = argv[i + 1];
        }
    }
    std::string error;
    // The SDL backend must be installed before RunOurs calls Graphics.
    auto backend = CreateSdlBackend(&error);
    if (!backend) {
        std::fprintf(stderr, "render_bench: no display: %s\n", error.c_str());
        return 1;
    }
    SetBackend(std::move(backend));

    const int warmup = 20;
    // Keyed by sprite count. A count given twice in --sprites pushes twice per round into the same
    // vector.
    std::map<int, std::vector<double>> oursWall, oursCpu, sdlWall, sdlCpu;
    for (int round = 0; round < rounds; ++round) {
        for (int n : counts) {
            // Zeros are pushed for the skipped renderer, so the per-round print can still read
            // back() from both maps.
            if (only == "sdl") {
                oursWall[n].push_back(0);
                oursCpu[n].push_back(0);
                continue;
            }
            const FrameTime t = RunOurs(n, frames, warmup, reorder);
            if (t.wall < 0) {
                std::fprintf(stderr, "render_bench: cannot open our display\n");
                return 1;
            }
            oursWall[n].push_back(t.wall);
            oursCpu[n].push_back(t.cpu);
        }
        // Each round runs all counts with our renderer first, then all counts with SDL's.
        for (int n : counts) {
            if (only == "ours") {
                sdlWall[n].push_back(0);
                sdlCpu[n].push_back(0);
                continue;
            }
            const FrameTime t = RunSdl(n, frames, warmup);
            if (t.wall < 0) {
                std::fprintf(stderr, "render_bench: SDL_Renderer failed: %s\n", SDL_GetError());
                return 1;
            }
            sdlWall[n].push_back(t.wall);
            sdlCpu[n].push_back(t.cpu);
        }
        for (int n : counts) {
            std::printf(
                "round %d  N=%-4d ours %7.2f ms (cpu %7.2f)  SDL_Renderer %7.2f ms (cpu %7.2f)\n",
                round + 1, n, oursWall[n].back(), oursCpu[n].back(), sdlWall[n].back(),
                sdlCpu[n].back());
        }
        // Flushed each round, so progress shows even when stdout is a pipe.
        std::fflush(stdout);
    }
    // The median over rounds damps a round disturbed by other load on the machine.
    std::printf("\nmedian of %d rounds, %d frames each (1024 x 768):\n", rounds, frames);
    for (int n : counts) {
        const double ow = bench::Median(oursWall[n]), sw = bench::Median(sdlWall[n]);
        const double oc = bench::Median(oursCpu[n]), sc = bench::Median(sdlCpu[n]);
        std::printf(
            "N=%-4d wall: ours %7.2f  SDL %7.2f ms/frame  ratio %.2f   cpu: ours %7.2f  SDL %7.2f "
            "ms/frame  ratio %.2f\n",
            n, ow, sw, ow / sw, oc, sc, oc / sc);
    }
    return 0;
}
