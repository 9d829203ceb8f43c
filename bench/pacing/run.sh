#!/usr/bin/env bash
# Frame pacing under Xvfb: the display opened like the game's, flipped with Flip(1) for
# 20 s, once as the display gives flips (Xvfb: no vertical sync at all) and once with flips
# that block like a 144 Hz vertical sync. Goal: 60.0 +/- 0.5 fps in both. Then the floor: the
# same schedule slept through with no display, which shows what the machine itself allows
# (a shared virtual machine holds processes up now and then, and late frames are not made up).
#
#   bench/pacing/run.sh [build-dir] [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
seconds=${2:-20}

cmake -S "$root" -B "$build" -DZESTRONS_BENCH=ON >/dev/null
cmake --build "$build" --target pacing_bench -j2 >/dev/null
bench=$(find "$build" -name pacing_bench -type f -perm -u+x | head -n 1)

# shellcheck source=../../tools/xvfb.bash
source "$root/tools/xvfb.bash"
trap xvfb_stop EXIT
xvfb_start 1024x768 pattern

"$bench" "$seconds"
ZESTRONS_BENCH_VSYNC_HZ=144 "$bench" "$seconds"
"$bench" "$seconds" --floor
