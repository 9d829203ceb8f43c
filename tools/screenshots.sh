#!/usr/bin/env bash
# Makes the README's two screenshots with the real program under a private X server:
# docs/screenshots/title.png (the title menu) and docs/screenshots/play.png (a game in play),
# both scaled to 512 pixels wide with a 64-colour palette.
#   tools/screenshots.sh [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$root/docs/screenshots
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/zestrons" ] || { echo "screenshots: $build/zestrons is missing" >&2; exit 1; }
mkdir -p "$out"

tmp=$(mktemp -d /tmp/zestrons-shots-XXXXXX)
# shellcheck source=xvfb.bash
source "$root/tools/xvfb.bash"
game=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    xvfb_stop
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
xvfb_start 1024x768 pattern
export SDL_AUDIODRIVER=dummy

# A private copy, so that the build's best-score file is left alone.
mkdir -p "$tmp/game/data"
cp "$build/zestrons" "$tmp/game/"
for f in "$build"/data/*.wav; do ln -s "$f" "$tmp/game/data/"; done
"$tmp/game/zestrons" 2>"$tmp/stderr" &
game=$!
timeout 60 xdotool search --sync --name '^Zestrons$' >/dev/null
sleep 3
xdotool key Return  # past the logo
sleep 2

shrink() { convert "$1" -resize 512x -colors 64 -strip "PNG8:$2"; }
import -window root "$tmp/title.png"
shrink "$tmp/title.png" "$out/title.png"

# A game: through the warp, then a turn, some thrust and a volley of shots.
xdotool key space
sleep 5.5
xdotool keydown Up
sleep 0.6
xdotool keyup Up
for _ in $(seq 8); do
    xdotool key Control_L
    sleep 0.27
    xdotool keydown Right
    sleep 0.15
    xdotool keyup Right
done
sleep 0.3
import -window root "$tmp/play.png"
shrink "$tmp/play.png" "$out/play.png"

xdotool key Escape
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
game=
ls -l "$out/title.png" "$out/play.png"
