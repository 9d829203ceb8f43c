#!/usr/bin/env bash
# Formats every C and C++ file of the tree with the repository's .clang-format.
# Usage: tools/format.sh           rewrites the files in place
#        tools/format.sh --check   changes nothing; lists the files that differ and fails
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    echo "format: clang-format is not installed (tools/setup.sh test installs it)"
    exit 1
fi

# The tracked files in a checkout; otherwise every source file outside the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    list=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c')
else
    list=$(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
        -print)
fi
files=()
for f in $list; do [ -f "$f" ] && files+=("$f"); done

if [ "${1:-}" != --check ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
# clang-format names each file it would change in "FILE:LINE:COLUMN: warning: ..." lines.
mapfile -t bad < <(clang-format --dry-run "${files[@]}" 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
if [ ${#bad[@]} -ne 0 ]; then
    printf 'format: not formatted: %s\n' "${bad[@]}"
    echo "format: run tools/format.sh to format them"
    exit 1
fi
echo "format: ${#files[@]} files formatted"
