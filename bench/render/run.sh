#!/usr/bin/env bash
# Runs the renderer benchmark under Xvfb on Mesa's llvmpipe (its own X server unless DISPLAY is
# set and RENDER_BENCH_OWN_X is empty).
#   bench/render/run.sh [build-dir] [render_bench options...]
# The build directory must be configured with -DZESTRONS_BENCH=ON; it is built first.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
shift || true
cmake --build "$build" --target render_bench -j2 >/dev/null

export LIBGL_ALWAYS_SOFTWARE=1
xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || [ -n "${RENDER_BENCH_OWN_X:-}" ]; then
    n=$((150 + RANDOM % 100))
    while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((150 + RANDOM % 100)); done
    Xvfb ":$n" -screen 0 1024x768x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    export DISPLAY=":$n"
fi
"$build/bench/render/render_bench" "$@"
