#!/usr/bin/env bash
# The program loses the input focus in the middle of a game (another program is switched to)
# and gets it back: while in the background it sleeps instead of drawing, and afterwards the
# game goes on and ends normally.
# Usage: fault_suspend.sh BUILD_DIR
source "$(dirname "$0")/game_common.bash" "${1:-build}"
g_require
xclient=$g_build/fault_xclient
[ -x "$xclient" ] || { echo "missing $xclient (built with the tests)"; exit 1; }
g_start_x 1280x1024  # room for a window of 1024 x 768

# CPU time of the game so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$g_game/stat"; }

dir=$(g_copy suspend)
g_run "$dir" -- --windowed
wid=$(g_window)
[ -n "$wid" ] || { cat "$dir/../stderr"; g_fail "no window"; g_finish; }
g_start_game
g_play 2
hz=$(getconf CLK_TCK)

# Each figure is the CPU time spent over the same 3 s without input.
before=$(cpu_ticks)
sleep 3
playing=$(($(cpu_ticks) - before))

before=$(cpu_ticks)
"$xclient" steal-focus Zestrons 3 || g_fail "could not move the focus"
suspended=$(($(cpu_ticks) - before))
echo "CPU over 3 s: playing $((playing * 1000 / hz)) ms, in the background $((suspended * 1000 / hz)) ms"
# Drawing a 1024 x 768 frame in software 60 times a second keeps a core busy; waiting for
# the focus to come back costs next to nothing.
[ $((suspended * 4)) -lt "$playing" ] || g_fail "the game kept running while in the background"

xdotool windowfocus --sync "$wid" 2>/dev/null
g_play 1
before=$(cpu_ticks)
sleep 3
resumed=$(($(cpu_ticks) - before))
echo "CPU over 3 s after getting the focus back: $((resumed * 1000 / hz)) ms"
[ $((resumed * 2)) -gt "$playing" ] || g_fail "the game did not resume after getting the focus back"
g_running || g_fail "the game ended while suspended"
xdotool key Escape
g_wait_exit 20
[ "$g_status" = 0 ] || g_fail "exit status $g_status after escape"
g_finish
