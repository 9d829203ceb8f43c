#pragma once

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Small measuring helpers shared by the benchmarks.
namespace zestrons::bench {

// CPU time of the whole process (every thread) in milliseconds.
inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The value at fraction p (0..1) of the sorted values; 0 for none.
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

inline double Median(std::vector<double> v) {
    return Percentile(std::move(v), 0.5);
}

// The frame rate of the frames a shared machine did not hold up. An interval over 25 ms (one
// and a half periods at 60 Hz) is left out with the one after it, which a schedule that makes
// up a small delay would shorten; `kept` counts the intervals used. 0 when none is left.
inline double SteadyRate(const std::vector<double>& intervalsMs, size_t* kept = nullptr) {
    double ms = 0;
    size_t count = 0;
    for (size_t i = 0; i < intervalsMs.size(); ++i) {
        if (intervalsMs[i] > 25) {
            ++i;
            continue;
        }
        ms += intervalsMs[i];
        ++count;
    }
    if (kept) *kept = count;
    return ms > 0 ? 1000.0 * static_cast<double>(count) / ms : 0.0;
}

}  // namespace zestrons::bench
