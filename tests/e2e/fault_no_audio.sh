#!/usr/bin/env bash
# No audio device: the game says once that it plays without sound, plays silently and ends
# normally.
# Usage: fault_no_audio.sh BUILD_DIR
source "$(dirname "$0")/game_common.bash" "${1:-build}"
g_require
g_start_x 1280x1024  # room for a window of 1024 x 768

dir=$(g_copy noaudio)
# An audio driver that does not exist: SDL can open no output at all.
g_run "$dir" env SDL_AUDIODRIVER=no_such_device -- --windowed
[ -n "$(g_window)" ] || { cat "$dir/../stderr"; g_fail "no window"; g_finish; }
g_start_game
g_play 3
# Into the pause screen and back.
g_until 40 g_press_until space g_pause_shown || g_fail "the pause screen did not show"
g_until 40 g_press_until space g_play_shown || g_fail "play did not resume"
g_play 1
xdotool key Escape
g_wait_exit 20
[ "$g_status" = 0 ] || g_fail "exit status $g_status"
lines=$(grep -c 'without sound' "$dir/../stderr")
[ "$lines" = 1 ] || g_fail "expected one line about playing without sound, got $lines"
g_le32 "$dir/data/hiscore.dat" >/dev/null || g_fail "no best score saved"
echo "stderr:"
sed 's/^/  /' "$dir/../stderr"
g_finish
