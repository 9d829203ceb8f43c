// Prints the benchmark table from the result files bench/run writes: one file per benchmark,
// "key value" lines, a key repeated once per run. Every figure is the median of its runs.
//
//   bench_report RESULTS-DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Values = std::map<std::string, std::vector<double>>;
// Cache filled lazily by Find: one entry per benchmark file, mapping each key to its values in
// file order. An entry is stored even when the file could not be opened, so each file is read at
// most once per report.
std::map<std::string, Values> g_files;  // benchmark -> key -> values, one per run
// Results directory, set by main before the first Find; a benchmark's file is this directory
// joined with "/", the benchmark name and ".txt".
std::string g_dir;

// Returns the runs recorded for key in file, reading and caching the file on first use. It returns
// null when the file or the key is absent, which Median turns into NaN and Runs into 0. The
// pointer refers into g_files, whose map nodes do not move when other files are added later.
const std::vector<double>* Find(const std::string& file, const std::string& key) {
    auto f = g_files.find(file);
    if (f == g_files.end()) {
        std::ifstream in(g_dir + "/" + file + ".txt");
        Values values;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string k;
            double v = 0;
            // A line counts only if it begins with a word followed by a number, and anything after
            // the number is ignored. Repeated keys accumulate, so "fps 59.9" and then "fps 60.1"
            // give fps -> {59.9, 60.1}; blank or malformed lines are skipped.
            if (fields >> k >> v) values[k].push_back(v);
        }
        // Stored even when the stream failed to open, as an empty map, so a missing file answers
        // "not measured" for every key without being opened again.
        f = g_files.emplace(file, std::move(values)).first;
    }
    auto k = f->second.find(key);
    return k == f->second.end() || k->second.empty() ? nullptr : &k->second;
}

// The median of a figure's runs; NaN when it was not measured.
double Median(const std::string& file, const std::string& key) {
    const auto* v = Find(file, key);
    if (!v) return NAN;
    // Sorts a copy, so the cached values keep their run order for other callers.
    std::vector<double> s = *v;
    std::sort(s.begin(), s.end());
    const size_t n = s.size();
    // With an odd count the middle value is taken; with an even count the two middle values are
    // averaged. For example, {3, 1, 2} sorts to {1, 2, 3} and gives 2, while {4, 1, 3, 2} gives (2
    // + 3) / 2 = 2.5.
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

// Number of runs recorded for a figure, or 0 when it was not measured; main adds "(median of N)"
// to the row only when this is above 1.
int Runs(const std::string& file, const std::string& key) {
    const auto* v = Find(file, key);
    return v ? static_cast<int>(v->size()) : 0;
}

// One printed line of the table. Rows without a met function are only reported: they get no
// verdict and never count as missed.
struct Row {
    std::string figure;
    std::string file, key;        // ours
    // When cmpFile is empty, the comparison is NaN, so it prints as "-" and reaches met as NaN.
    std::string cmpFile, cmpKey;  // the comparison measured in the same run (may be empty)
    std::string unit;
    std::string goal;
    // Whether the goal is met, given ours and the comparison.
    bool (*met)(double ours, double cmp) = nullptr;
    // How the two are compared: "ratio" (ours / comparison) or "diff" (ours - comparison).
    std::string relation = "ratio";
    // A ratio measured round by round, when there is one: the median of the rounds' ratios,
    // shown and judged instead of the ratio of the medians (the goal is then met(ratio, 1)).
    std::string ratioKey = "";
};

std::string Number(double v, const std::string& unit) {
    if (std::isnan(v)) return "-";
    char buf[64];
    const double a = std::fabs(v);
    const char* format = a >= 100 ? "%.0f" : a >= 10 ? "%.1f" : a >= 1 ? "%.2f" : "%.3f";
    std::snprintf(buf, sizeof buf, format, v);
    return unit.empty() ? std::string(buf) : std::string(buf) + " " + unit;
}

}  // namespace

// Exits with 2 on wrong usage, 3 when any goal is missed and 0 otherwise. Missing result files do
// not fail the report; their rows read "not measured".
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_report RESULTS-DIR\n");
        return 2;
    }
    g_dir = argv[1];
    // Printed in this order; figures that start with spaces are details of the row above them and
    // usually have no goal.
    const std::vector<Row> rows = {
        // The floor sleeps to the same schedule with no display: what this machine allows.
        {"Pacing: game fps in play, Xvfb, no vsync", "pacing-game", "fps", "pacing-floor", "fps",
         "fps", "60.0 +/- 0.3", [](double o, double) { return std::fabs(o - 60) <= 0.3; }},
        {"  p99 frame interval (vs the floor's sleeps)", "pacing-game", "p99_ms", "pacing-floor",
         "p99_ms", "ms", "(reported)", nullptr},
        {"  steady fps (intervals over 25 ms left out)", "pacing-game", "steady_fps",
         "pacing-floor", "steady_fps", "fps", "(reported)", nullptr},
        {"  a bare flip loop, no game", "pacing-display", "fps", "pacing-floor", "fps", "fps",
         "(reported)", nullptr},
        {"Pacing: game fps, flips blocking like 144 Hz sync", "pacing-game-144", "fps",
         "pacing-floor", "fps", "fps", "60.0 +/- 0.3",
         [](double o, double) { return std::fabs(o - 60) <= 0.3; }},
        {"  p99 frame interval (vs the floor's sleeps)", "pacing-game-144", "p99_ms",
         "pacing-floor", "p99_ms", "ms", "(reported)", nullptr},
        {"  steady fps (intervals over 25 ms left out)", "pacing-game-144", "steady_fps",
         "pacing-floor", "steady_fps", "fps", "(reported)", nullptr},
        {"  a bare flip loop, no game", "pacing-display-144", "fps", "pacing-floor", "fps", "fps",
         "(reported)", nullptr},
        {"Start-up: exec to first logo frame (wall)", "startup-game", "startup_ms", "startup-floor",
         "startup_ms", "ms", "<= 1.1x floor", [](double o, double c) { return o <= 1.1 * c; }},
        {"  CPU time of all threads until then", "startup-game", "cpu_ms", "startup-floor",
         "cpu_ms", "ms", "(reported)", nullptr},
        {"Rendering: heaviest game frame vs SDL_Renderer", "replay", "scene_ours_ms", "replay",
         "scene_sdl_ms", "ms", "<= 0.75x", [](double o, double c) { return o <= 0.75 * c; },
         "ratio", "scene_ratio"},
        {"  CPU time per frame (all llvmpipe threads)", "replay", "scene_ours_cpu_ms", "replay",
         "scene_sdl_cpu_ms", "ms", "(reported)", nullptr},
        {"Rendering: a minute of heavy play, slowest frame", "replay", "minute_best_max_ms", "", "",
         "ms", "<= 16.7 ms", [](double o, double) { return o <= 1000.0 / 60; }},
        {"  (each frame's best of the rounds)", "replay", "minute_best_p99_ms", "", "", "ms",
         "(p99, reported)", nullptr},
        {"  frames over 16.7 ms, best of the rounds", "replay", "minute_best_over_16_7", "", "", "",
         "0", [](double o, double) { return o == 0; }},
        {"  slowest frame of a round (machine stops too)", "replay", "minute_max_ms", "", "", "ms",
         "(reported)", nullptr},
        {"  99th percentile frame of a round", "replay", "minute_p99_ms", "", "", "ms",
         "(reported)", nullptr},
        {"  frames over 16.7 ms in a round", "replay", "minute_over_16_7", "", "", "", "(reported)",
         nullptr},
        {"Rendering: synthetic scene, N=100", "render", "ours_100", "render", "sdl_100", "ms",
         "<= 0.75x", [](double o, double c) { return o <= 0.75 * c; }, "ratio", "ratio_100"},
        {"Rendering: synthetic scene, N=500", "render", "ours_500", "render", "sdl_500", "ms",
         "<= 0.5x", [](double o, double c) { return o <= 0.5 * c; }, "ratio", "ratio_500"},
        // Mixing: each run's own ratios, ours over SDL2_mixer and over the bare-loop floor.
        {"Mixing: 8 voices, ns per voice-frame vs SDL2_mixer", "mixer", "ours_8", "mixer", "sdl_8",
         "ns", "<= 0.4x", [](double o, double c) { return o <= 0.4 * c; }, "ratio", "sdl_ratio_8"},
        {"  vs the floor (a bare mixing loop)", "mixer", "ours_8", "mixer", "floor_8", "ns",
         "<= 1.2x", [](double o, double c) { return o <= 1.2 * c; }, "ratio", "floor_ratio_8"},
        {"Mixing: 32 voices, ns per voice-frame vs SDL2_mixer", "mixer", "ours_32", "mixer",
         "sdl_32", "ns", "<= 0.4x", [](double o, double c) { return o <= 0.4 * c; }, "ratio",
         "sdl_ratio_32"},
        {"  vs the floor (a bare mixing loop)", "mixer", "ours_32", "mixer", "floor_32", "ns",
         "<= 1.2x", [](double o, double c) { return o <= 1.2 * c; }, "ratio", "floor_ratio_32"},
        {"Mixing: 64 voices, ns per voice-frame vs SDL2_mixer", "mixer", "ours_64", "mixer",
         "sdl_64", "ns", "<= 0.4x", [](double o, double c) { return o <= 0.4 * c; }, "ratio",
         "sdl_ratio_64"},
        {"  vs the floor (a bare mixing loop)", "mixer", "ours_64", "mixer", "floor_64", "ns",
         "<= 1.2x", [](double o, double c) { return o <= 1.2 * c; }, "ratio", "floor_ratio_64"},
        {"Game update: heaviest frame (recording driver)", "play", "update_heaviest_ms", "", "",
         "ms", "< 1 ms (aim 0.5)", [](double o, double) { return o < 1; }},
        {"  slowest frame of the game", "play", "update_slowest_ms", "", "", "ms", "(reported)",
         nullptr},
        {"  99th percentile frame", "play", "update_p99_ms", "", "", "ms", "(reported)", nullptr},
        {"Game update: built level-8 scene with blast ring", "game", "level8_median_ms", "", "",
         "ms", "< 0.5 ms", [](double o, double) { return o < 0.5; }},
        {"  99th percentile frame", "game", "level8_p99_ms", "", "", "ms", "< 1 ms",
         [](double o, double) { return o < 1; }},
        {"Memory: peak RSS of a bot game vs floor", "memory-game", "peak_rss_mb", "startup-floor",
         "peak_rss_mb", "MB", "< 40 MB more", [](double o, double c) { return o - c < 40; },
         "diff"},
        // The same game full screen on two displays: the field scaled to 1440 x 1080 with bars
        // against the field being the whole screen. CPU time of all threads per frame (at 60 fps
        // on both, the ratio of CPU per second), and per second in percent of a core.
        {"Full screen 1920x1080 vs 1024x768: CPU, title", "fullscreen",
         "title_1920_cpu_ms_per_frame", "fullscreen", "title_1024_cpu_ms_per_frame", "ms",
         "<= 1.6x", [](double o, double c) { return o <= 1.6 * c; }, "ratio", "title_ratio"},
        {"  CPU per second, percent of a core", "fullscreen", "title_1920_cpu_percent",
         "fullscreen", "title_1024_cpu_percent", "%", "(reported)", nullptr},
        {"  frames per second", "fullscreen", "title_1920_fps", "fullscreen", "title_1024_fps",
         "fps", "(reported)", nullptr},
        {"Full screen 1920x1080 vs 1024x768: CPU, play", "fullscreen", "play_1920_cpu_ms_per_frame",
         "fullscreen", "play_1024_cpu_ms_per_frame", "ms", "<= 1.6x",
         [](double o, double c) { return o <= 1.6 * c; }, "ratio", "play_ratio"},
        {"  CPU per second, percent of a core", "fullscreen", "play_1920_cpu_percent", "fullscreen",
         "play_1024_cpu_percent", "%", "(reported)", nullptr},
        {"  frames per second", "fullscreen", "play_1920_fps", "fullscreen", "play_1024_fps", "fps",
         "(reported)", nullptr},
    };

    // Column widths here must match the row format below to keep the columns aligned.
    std::printf("%-52s %14s %14s %9s  %-17s %s\n", "Figure", "Ours", "Comparison", "Ratio", "Goal",
                "");
    // A rule as wide as the header: 52 + 14 + 14 + 9 + 17 characters plus the separating spaces,
    // rounded out to 118.
    std::printf("%s\n", std::string(118, '-').c_str());
    int missed = 0;
    for (const Row& r : rows) {
        const double ours = Median(r.file, r.key);
        // Rows without a comparison pass NaN to met. A goal that uses the comparison, such as o <=
        // 1.1 * c, is then false and reads MISSED.
        const double cmp = r.cmpFile.empty() ? NAN : Median(r.cmpFile, r.cmpKey);
        std::string relation = "-";
        // The per-round ratio is read from the same file as ours, not from cmpFile.
        const double givenRatio = r.ratioKey.empty() ? NAN : Median(r.file, r.ratioKey);
        // A measured ratio takes precedence over the ratio of the medians, both in the Ratio
        // column and in the verdict below.
        if (!std::isnan(givenRatio)) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2fx", givenRatio);
            relation = buf;
        } else if (!std::isnan(ours) && !std::isnan(cmp)) {
            if (r.relation == "diff") {
                relation = "+" + Number(ours - cmp, r.unit);
            } else if (cmp != 0) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.2fx", ours / cmp);
                relation = buf;
            }
        }
        std::string verdict;
        // The verdict is judged on ours even when the ratio column came from ratioKey. With a
        // given ratio the goal is met(ratio, 1): for example, 0.70 against o <= 0.75 * c becomes
        // 0.70 <= 0.75 and is met.
        if (r.met) {
            if (std::isnan(ours)) {
                verdict = "not measured";
            } else {
                // For example, Pacing at 59.8 fps gives |59.8 - 60| = 0.2 <= 0.3 and is met, while
                // 59.6 fps is MISSED. The comparison is ignored by that goal.
                const bool ok = std::isnan(givenRatio) ? r.met(ours, cmp) : r.met(givenRatio, 1.0);
                verdict = ok ? "met" : "MISSED";
                missed += ok ? 0 : 1;
            }
        }
        // Counts the runs of ours only; the comparison may have been run a different number of
        // times.
        const int runs = Runs(r.file, r.key);
        // The "(median of N)" suffix appears only when ours has more than one run; a single run
        // prints its value alone.
        std::printf("%-52s %14s %14s %9s  %-17s %s%s\n", r.figure.c_str(),
                    Number(ours, r.unit).c_str(), Number(cmp, r.unit).c_str(), relation.c_str(),
                    r.goal.c_str(), verdict.c_str(),
                    runs > 1 ? (" (median of " + std::to_string(runs) + ")").c_str() : "");
    }
    // Exits with 3 when at least one goal was missed, so a calling script can tell a missed goal
    // from a usage error (2).
    return missed == 0 ? 0 : 3;
}
