#!/usr/bin/env bash
# The long soak: a bot plays the headless game for an hour of game time (216000 frames at
# 60 frames a second) under AddressSanitizer and UndefinedBehaviorSanitizer, with leak
# checking at exit. Prints the peak RSS after 10 and 60 minutes of game time and the live
# heap after the first levels. Exits non-zero on any error, leak or growth.
# Usage: tools/soak.sh [FRAMES] [SEED]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
frames=${1:-216000}
seed=${2:-20240607}
build=$root/build-asan

t0=$(date +%s)
if ! bash "$root/tools/sanitize.sh" --build-asan reliability_tests zestrons_assets >/dev/null; then
    grep -E 'error' "$build.build.log" | head -30
    echo "soak: FAILED: cannot build"
    exit 1
fi
echo "soak: built in $(($(date +%s) - t0)) s; playing $frames frames with seed $seed"

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ZESTRONS_SOAK_FRAMES=$frames ZESTRONS_SOAK_SEED=$seed
export ZESTRONS_SOAK_REPORT=$build/soak-report.txt
log=$build/soak.log
t0=$(date +%s)
"$build/tests/reliability/reliability_tests" --gtest_filter='Soak.*' >"$log" 2>&1
rc=$?
t1=$(date +%s)
grep '^soak:' "$log"
if [ $rc -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error' "$log"; then
    grep -E 'Failure|Expected|ERROR|runtime error|SUMMARY' "$log" | head -30
    echo "soak: FAILED after $((t1 - t0)) s (log: $log)"
    exit 1
fi
echo "soak: passed: $frames frames in $((t1 - t0)) s, no sanitizer report, no leak"
