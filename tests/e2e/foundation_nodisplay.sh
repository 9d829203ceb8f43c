#!/usr/bin/env bash
# Without any X or Wayland server the program says why in exactly one line on stderr and
# exits with code 1: no crash, no hang.
#   foundation_nodisplay.sh <build-dir>
set -u
build=${1:?usage: foundation_nodisplay.sh <build-dir>}
exe=$build/zestrons
[ -x "$exe" ] || { echo "FAIL: $exe is missing"; exit 1; }

err=$(mktemp)
runtime=$(mktemp -d)  # a runtime directory without any Wayland socket
trap 'rm -rf "$err" "$runtime"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$runtime" \
    timeout 20 "$exe" >/dev/null 2>"$err"
rc=$?
lines=$(wc -l <"$err")
if [ "$rc" -ne 1 ]; then
    echo "FAIL: exit code $rc, expected 1"
    cat "$err"
    exit 1
fi
if [ "$lines" -ne 1 ]; then
    echo "FAIL: $lines lines on stderr, expected 1:"
    cat "$err"
    exit 1
fi
echo "PASS: exit code 1, stderr: $(cat "$err")"
