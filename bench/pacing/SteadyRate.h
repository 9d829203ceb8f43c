#pragma once

#include <cstddef>
#include <vector>

namespace zestrons::bench {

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
