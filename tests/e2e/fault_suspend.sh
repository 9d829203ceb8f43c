#!/usr/bin/env bash
# The program loses the input focus in the middle of a game (another program is switched to)
# and gets it back: while in the background it sleeps instead of drawing, and afterwards the
# game goes on and ends normally.
# Usage: fault_suspend.sh BUILD_DIR
source "$(dirname "$0")/../reliability/e2e/lib.sh" "${1:-build}"
e2e_require
xclient=$e2e_build/fault_xclient
[ -x "$xclient" ] || { echo "missing $xclient (built with the tests)"; exit 1; }
e2e_start_x

# CPU time of the game so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$e2e_game/stat"; }

dir=$(e2e_copy suspend)
e2e_run "$dir"
wid=$(e2e_window)
[ -n "$wid" ] || { cat "$dir/../stderr"; e2e_fail "no window"; e2e_finish; }
e2e_start_game
e2e_play 2
hz=$(getconf CLK_TCK)

before=$(cpu_ticks)
sleep 3
playing=$(($(cpu_ticks) - before))

before=$(cpu_ticks)
"$xclient" steal-focus Zestrons 3 || e2e_fail "could not move the focus"
suspended=$(($(cpu_ticks) - before))
echo "CPU over 3 s: playing $((playing * 1000 / hz)) ms, in the background $((suspended * 1000 / hz)) ms"
# Drawing a 1024 x 768 frame in software 60 times a second keeps a core busy; waiting for
# the focus to come back costs next to nothing.
[ $((suspended * 4)) -lt "$playing" ] || e2e_fail "the game kept running while in the background"

xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 0.5
e2e_play 1
# Measured over the same 3 s without input as before the switch.
before=$(cpu_ticks)
sleep 3
resumed=$(($(cpu_ticks) - before))
echo "CPU over 3 s after getting the focus back: $((resumed * 1000 / hz)) ms"
[ $((resumed * 2)) -gt "$playing" ] || e2e_fail "the game did not resume after getting the focus back"
kill -0 "$e2e_game" 2>/dev/null || e2e_fail "the game ended while suspended"
xdotool key Escape
e2e_wait_exit 20
[ "$e2e_status" = 0 ] || e2e_fail "exit status $e2e_status after escape"
e2e_finish
