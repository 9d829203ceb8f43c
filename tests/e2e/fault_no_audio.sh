#!/usr/bin/env bash
# No audio device: the game says once that it plays without sound, plays silently and ends
# normally.
# Usage: fault_no_audio.sh BUILD_DIR
source "$(dirname "$0")/../reliability/e2e/lib.sh" "${1:-build}"
e2e_require
e2e_start_x

dir=$(e2e_copy noaudio)
# An audio driver that does not exist: SDL can open no output at all.
e2e_run "$dir" env SDL_AUDIODRIVER=no_such_device
wid=$(e2e_window)
[ -n "$wid" ] || { cat "$dir/../stderr"; e2e_fail "no window"; e2e_finish; }
e2e_start_game
e2e_play 3
xdotool key space   # the pause screen
sleep 0.5
xdotool key space   # and back
e2e_play 1
xdotool key Escape
e2e_wait_exit 20
[ "$e2e_status" = 0 ] || e2e_fail "exit status $e2e_status"
lines=$(grep -c 'without sound' "$dir/../stderr")
[ "$lines" = 1 ] || e2e_fail "expected one line about playing without sound, got $lines"
[ -n "$(e2e_score "$dir/data/hiscore.dat")" ] || e2e_fail "no best score saved"
echo "stderr:"; sed 's/^/  /' "$dir/../stderr"
e2e_finish
