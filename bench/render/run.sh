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
# shellcheck source=../../tools/xvfb.bash
source "$root/tools/xvfb.bash"
trap xvfb_stop EXIT
if [ -z "${DISPLAY:-}" ] || [ -n "${RENDER_BENCH_OWN_X:-}" ]; then
    xvfb_start 1024x768 pattern
fi
"$build/bench/render/render_bench" "$@"
