#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and
# runs the unit suite under them (the display tests too when DISPLAY is set, without leak
# checking; never the end-to-end scripts); then builds the audio and timer stress tests with ThreadSanitizer in
# build-tsan and runs them. Exits non-zero on any failure or sanitizer report.
# Usage: tools/sanitize.sh [asan|tsan]        (default: both)
#        tools/sanitize.sh --build-asan TARGET...   configure build-asan and build the targets
# Both builds use the project's usual compiler (gcc on Debian); the fuzz targets, which need
# clang, have their own tree (tools/fuzz.sh).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

# -O1 keeps the sanitized builds quick to compile and their reports readable.
common=(-DZESTRONS_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g")

configure_asan() {
    cmake -S "$root" -B build-asan -DZESTRONS_SANITIZE=address,undefined "${common[@]}" \
        >build-asan.configure.log 2>&1 || {
        cat build-asan.configure.log
        return 1
    }
}

# build DIR [cmake --build arguments...]
build() {
    local dir=$1
    shift
    local t0
    t0=$(date +%s)
    if ! cmake --build "$dir" -j"$jobs" "$@" >"$dir.build.log" 2>&1; then
        grep -E 'error|Error' "$dir.build.log" | head -30
        return 1
    fi
    echo "sanitize: built $dir${*:+ ($*)} in $(($(date +%s) - t0)) s"
}

# asan_ctest LABEL LOG [ctest arguments...]: runs tests of build-asan; prints "LABEL: <result>"
# and, on a failure, the lines that tell why (then returns 1).
asan_ctest() {
    local label=$1 log=$2
    shift 2
    if ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 300 "$@" \
        >"$log" 2>&1; then
        echo "$label: $(grep -E 'tests passed' "$log" | tail -1)"
        return 0
    fi
    grep -E 'Failed|\*\*\*|ERROR: AddressSanitizer|runtime error|LeakSanitizer' "$log" |
        head -40 >&2
    echo "$label: FAILED: $(grep -E 'tests passed|tests failed' "$log" | tail -1)"
    return 1
}

if [ "${1:-}" = "--build-asan" ]; then
    shift
    targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    configure_asan && build build-asan "${targets[@]}"
    exit $?
fi

which=${1:-all}
status=0
summary=()

if [ "$which" = all ] || [ "$which" = asan ]; then
    # Leaks inside system libraries that keep an allocation for the life of the process.
    supp=$root/build-asan.lsan.supp
    printf 'leak:%s\n' libGLX_mesa libGLdispatch libgallium swrast_dri libLLVM libX11 libxcb \
        libdbus libfontconfig libSDL2 >"$supp"
    if configure_asan && build build-asan; then
        export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        export LSAN_OPTIONS=suppressions=$supp:print_suppressions=0
        t0=$(date +%s)
        line=$(asan_ctest "asan+ubsan: unit" build-asan.test.log -L unit) || status=1
        # The display tests too, without leak checking: Mesa's software renderer keeps
        # allocations made from its JIT-compiled code, which no suppression can name.
        if [ -n "${DISPLAY:-}" ]; then
            line="$line; $(
                export ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0
                asan_ctest display build-asan.display.log -L display -LE e2e
            )" || status=1
        fi
        summary+=("$line ($(($(date +%s) - t0)) s)")
    else
        status=1
        summary+=("asan+ubsan: FAILED: build")
    fi
fi

if [ "$which" = all ] || [ "$which" = tsan ]; then
    tsan=(audio_tests reliability_stress_tests)
    targets=()
    for t in "${tsan[@]}"; do targets+=(--target "$t"); done
    if cmake -S "$root" -B build-tsan -DZESTRONS_SANITIZE=thread "${common[@]}" \
        >build-tsan.configure.log 2>&1 && build build-tsan "${targets[@]}"; then
        export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
        t0=$(date +%s)
        ok=1
        {
            build-tsan/tests/audio_tests --gtest_filter='*Stress*:*ReleaseStopped*' || ok=0
            build-tsan/tests/reliability/reliability_stress_tests || ok=0
        } >build-tsan.test.log 2>&1
        if [ $ok = 1 ] && ! grep -q 'ThreadSanitizer' build-tsan.test.log; then
            line="tsan: $(grep -cE '^\[       OK \]' build-tsan.test.log) threaded tests passed"
        else
            status=1
            grep -E 'FAILED|WARNING: ThreadSanitizer|SUMMARY' build-tsan.test.log | head -30
            line="tsan: FAILED"
        fi
        summary+=("$line ($(($(date +%s) - t0)) s)")
    else
        status=1
        summary+=("tsan: FAILED: build")
    fi
fi

for line in "${summary[@]}"; do echo "sanitize: $line"; done
if [ $status -ne 0 ]; then
    echo "sanitize: FAILED (logs: build-asan.*.log, build-tsan.*.log)"
else
    echo "sanitize: all clean"
fi
exit $status
