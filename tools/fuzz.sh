#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on)
# in build-fuzz and runs each one for a fixed time from the seed corpus in fuzz/corpus.
# Usage: tools/fuzz.sh --ci        every target ~20 s
#        tools/fuzz.sh SECONDS     every target SECONDS
#        tools/fuzz.sh SECONDS fuzz_png fuzz_wav   only the named targets
# New inputs go to build-fuzz/corpus/<target>; crashes to build-fuzz/crashes/<target>.
# Exits non-zero when a target finds a crash, a leak or undefined behaviour.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=600
if [ "${1:-}" = "--ci" ]; then
    seconds=20
    shift
elif [ -n "${1:-}" ]; then
    seconds=$1
    shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_png fuzz_jpeg fuzz_bmp fuzz_tga fuzz_wav fuzz_ogg fuzz_font fuzz_stream fuzz_hiscore fuzz_settings fuzz_collision)

# A clang tree of its own: AddressSanitizer and UndefinedBehaviorSanitizer, libFuzzer's
# coverage hooks in every library, only the fuzz targets and what they link.
build=$root/build-fuzz
if ! command -v clang++ >/dev/null; then
    echo "fuzz: FAILED: clang++ is not installed (tools/setup.sh test installs it)"
    exit 1
fi

start=$(date +%s)
flags="-fsanitize=fuzzer-no-link -Wno-unknown-warning-option"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DZESTRONS_SANITIZE=address,undefined -DZESTRONS_FUZZ=ON -DZESTRONS_TESTS=OFF \
    >"$build.configure.log" 2>&1 || {
    cat "$build.configure.log"
    echo "fuzz: FAILED: cannot configure the fuzz build"
    exit 1
}
if ! cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" fuzz_make_corpus \
    >"$build.build.log" 2>&1; then
    grep -E 'error' "$build.build.log" | head -30
    echo "fuzz: FAILED: cannot build the fuzz targets"
    exit 1
fi
echo "fuzz: built in $(($(date +%s) - start)) s"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
summary=()
for target in "${targets[@]}"; do
    seeds=$root/fuzz/corpus/$target
    work=$build/corpus/$target
    crashes=$build/crashes/$target
    mkdir -p "$work" "$crashes"
    log=$build/$target.log
    t0=$(date +%s)
    # Leaks are looked for when a target exits (LeakSanitizer), not after every input: the
    # libraries keep caches across inputs, and checking each one would cost 90% of the time.
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$crashes/" \
        "$work" "$seeds" >"$log" 2>&1
    rc=$?
    t1=$(date +%s)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    line="$target: ${runs:-?} executions in $((t1 - t0)) s"
    if [ $rc -ne 0 ]; then
        failed+=("$target")
        line="$line: FAILED (exit $rc)"
        grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -20
    fi
    echo "fuzz: $line"
    summary+=("$line")
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: FAILED: ${failed[*]} (logs in $build/<target>.log, inputs in $build/crashes)"
    exit 1
fi
echo "fuzz: all ${#targets[@]} targets clean, ${seconds} s each"
