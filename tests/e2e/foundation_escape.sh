#!/usr/bin/env bash
# The real program under its own X server: its window "Zestrons" appears, the first Escape
# ends the logo, the second quits, and the exit code is 0.
#   foundation_escape.sh <build-dir>
set -u
build=${1:?usage: foundation_escape.sh <build-dir>}
exe=$build/zestrons
[ -x "$exe" ] || { echo "FAIL: $exe is missing"; exit 1; }

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
n=57
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=
log=$(mktemp)
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -f "$log"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export DISPLAY=":$n"

"$exe" 2>"$log" &
game=$!

if ! timeout 60 xdotool search --sync --name '^Zestrons$' >/dev/null; then
    echo "FAIL: no window titled Zestrons appeared"
    cat "$log"
    exit 1
fi
# The display opens, then paces itself for a second and loads its pictures and sounds; keys
# pressed before the logo shows are flushed with the rest of the start-up input.
sleep 3
xdotool key Escape
sleep 1.5
xdotool key Escape

for _ in $(seq 150); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game" 2>/dev/null; then
    echo "FAIL: still running 15 s after the second Escape"
    cat "$log"
    exit 1
fi
wait "$game"
rc=$?
game=
if [ "$rc" -ne 0 ]; then
    echo "FAIL: exit code $rc"
    cat "$log"
    exit 1
fi
echo "PASS: window shown, two Escapes, exit code 0"
