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

export LIBGL_ALWAYS_SOFTWARE=1
n=57
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export DISPLAY=":$n"

"$bench" "$seconds"
ZESTRONS_BENCH_VSYNC_HZ=144 "$bench" "$seconds"
"$bench" "$seconds" --floor
