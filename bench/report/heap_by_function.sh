#!/usr/bin/env bash
# Sums heaptrack's peak heap stacks (heaptrack_print --print-flamegraph FILE
# --flamegraph-cost-type peak) by the innermost function of ours on each stack, with the
# outermost one under main for context; stacks without one of ours are summed apart. What the
# GL driver allocated below a call of ours (frames without symbols, or LLVM's) is named as the
# driver's: llvmpipe's binned drawing commands under the renderer's draws, its textures under
# the making of a texture.
#   bench/report/heap_by_function.sh STACKS
set -euo pipefail
awk '
function plain(f) { sub(/\(.*$/, "", f); sub(/^zestrons::/, "", f); return f }
{
    bytes = $NF
    stack = substr($0, 1, length($0) - length($NF) - 1)
    n = split(stack, frames, ";")
    inner = ""; outer = ""
    driver = 0
    for (i = n; i >= 1; i--) if (frames[i] ~ /zestrons::/) { inner = plain(frames[i]); break }
    for (j = i + 1; j <= n; j++) if (frames[j] ~ /^ *0x[0-9a-f]+$/ || frames[j] ~ /llvm::/) driver = 1
    for (i = 1; i <= n; i++) {
        if (frames[i] ~ /zestrons::/ && frames[i] !~ /^zestrons::(game_startup|game_load|start_behind_logo|show_logo)\(/ &&
            frames[i] !~ /^main$/) { outer = plain(frames[i]); break }
    }
    key = inner == "" ? "(none of ours: Mesa, LLVM, SDL, X, C and C++ runtimes)" : \
          (outer != "" && outer != inner ? inner " (in " outer ")" : inner)
    if (inner != "" && driver) key = "GL driver, under " key
    sum[key] += bytes; total += bytes
}
END {
    printf "%12.1f MB  in all\n", total / 1048576
    for (k in sum) printf "%12.1f MB  %s\n", sum[k] / 1048576, k | "sort -n -r"
}' "$1"
