// Starts a program with the present hook preloaded and reports the time from just before
// exec to the end of its first presented frame that shows anything, the CPU time all its
// threads used until then (which a busy machine disturbs far less than the wall clock), and
// its peak memory then. The hook ends the program at that frame.
//
//   startup_launch HOOK.so REPORT-FILE program [args...]
// prints "startup_ms <ms> cpu_ms <ms> peak_rss_kb <kB> peak_rss_mb <MB>"; exits 1 when no frame
// was shown.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_launch HOOK.so REPORT-FILE program [args...]\n");
        return 2;
    }
    const std::string report = argv[2];
    std::remove(report.c_str());
    setenv("LD_PRELOAD", argv[1], 1);
    setenv("ZESTRONS_BENCH_REPORT", report.c_str(), 1);
    setenv("ZESTRONS_BENCH_FIRST_FRAME", "1", 1);

    const int64_t start = NowNs();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        execvp(argv[3], argv + 3);
        std::perror(argv[3]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;

    std::ifstream in(report);
    std::string line;
    int64_t first = 0;
    long peak = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "first_frame_ns") fields >> first;
        if (key == "peak_rss_kb") fields >> peak;
    }
    if (first == 0) {
        std::fprintf(stderr, "startup_launch: %s showed no frame (exit status %d)\n", argv[3],
                     status);
        return 1;
    }
    std::printf("startup_ms %.1f cpu_ms %.1f peak_rss_kb %ld peak_rss_mb %.1f\n",
                static_cast<double>(first - start) / 1e6, cpu, peak,
                static_cast<double>(peak) / 1024);
    return 0;
}
