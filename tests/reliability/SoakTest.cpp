// The bot plays the headless game for a long stretch: the game keeps running, every kind of
// input is exercised, and once the first levels are done the live heap stays flat.
// ZESTRONS_SOAK_FRAMES sets the length (tools/soak.sh runs an hour of game time under
// AddressSanitizer); ZESTRONS_SOAK_REPORT names a file that gets the figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/globals.h"
#include "game/harness.h"
#include "tests/reliability/SoakBot.h"

namespace zestrons {
namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

double Mb(int64_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

TEST(Soak, BotPlaysWithoutErrorAndMemoryStaysFlat) {
    const int frames = EnvInt("ZESTRONS_SOAK_FRAMES", 7200);
    const int seed = EnvInt("ZESTRONS_SOAK_SEED", 20240607);
    // Figures are taken after ten minutes of game time (or a fifth of a shorter run), once
    // the first levels and their allocations are behind.
    const int settle = frames >= 60 * 60 * 20 ? 60 * 60 * 10 : frames / 5;
    const int report_every = frames >= 60 * 60 * 20 ? 60 * 60 * 10 : frames;

    GameHarness::Options options;
    options.seed = seed;
    options.data_dir = GameHarness::DefaultDataDir();
    options.keep_records = false;
    GameHarness h(options);
    ASSERT_TRUE(h.Start());
    SoakBot bot(h, static_cast<uint32_t>(seed));

    std::string report;
    auto note = [&](const std::string& line) {
        std::printf("soak: %s\n", line.c_str());
        std::fflush(stdout);
        report += line + "\n";
    };

    MemoryUse at_settle;
    int64_t heap_max_after_settle = 0;
    int64_t heap_min_after_settle = INT64_MAX;
    for (int f = 1; f <= frames; ++f) {
        ASSERT_TRUE(bot.Step()) << "the game ended at frame " << f;
        if (f == settle) at_settle = MeasureMemory();
        if (f >= settle && f % 600 == 0) {
            const MemoryUse m = MeasureMemory();
            heap_max_after_settle = std::max(heap_max_after_settle, m.heap);
            heap_min_after_settle = std::min(heap_min_after_settle, m.heap);
        }
        if (f % report_every == 0 || f == settle) {
            const MemoryUse m = MeasureMemory();
            char line[256];
            std::snprintf(line, sizeof line,
                          "frame %d (%.1f min of game time): peak RSS %.1f MB, RSS %.1f MB, "
                          "live heap %.2f MB, objects %d, level %d",
                          f, f / 3600.0, Mb(m.peak_rss), Mb(m.rss), Mb(m.heap), CountGameObjects(),
                          player.level);
            note(line);
        }
    }
    const SoakBot::Counts& c = bot.Stats();
    char line[256];
    std::snprintf(line, sizeof line,
                  "%d frames: %d games, %d game overs, %d pauses, %d quits, %d menu clicks, "
                  "%d triggers, %d unplugs, best level %d, most objects %d",
                  frames, c.games, c.game_overs, c.pauses, c.quits, c.menu_clicks, c.triggers,
                  c.unplugs, c.max_level, c.max_objects);
    note(line);
    std::snprintf(line, sizeof line,
                  "live heap after frame %d: %.2f MB to %.2f MB (at frame %d: %.2f MB)", settle,
                  Mb(heap_min_after_settle), Mb(heap_max_after_settle), settle, Mb(at_settle.heap));
    note(line);
    if (const char* path = std::getenv("ZESTRONS_SOAK_REPORT")) {
        std::ofstream(path) << report;
    }

    // Every part of the game's input was used.
    EXPECT_GE(c.games, 2);
    EXPECT_GE(c.pauses, 1);
    EXPECT_GE(c.menu_clicks, 1);
    EXPECT_GE(c.triggers, 1);
    EXPECT_GE(c.max_level, 1);
    // The object lists are bounded by the game's own rules, not by how long it runs.
    EXPECT_LT(c.max_objects, 3000);
    // Flat memory: what is live after the first levels moves within a small band, however long
    // the game then runs (game objects come and go, sounds and images are loaded once).
    EXPECT_LT(heap_max_after_settle - at_settle.heap, 4 << 20)
        << "the live heap grew by " << Mb(heap_max_after_settle - at_settle.heap) << " MB";

    h.Finish();
}

}  // namespace
}  // namespace zestrons
