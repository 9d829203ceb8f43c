#!/usr/bin/env bash
# The title menu by keyboard: "Start New Game" is lit at first; Down moves the lit line one
# at a time until "Exit Zestrons" is lit, and Return then ends the program with status 0.
#   menu_keys.sh <build-dir>
source "$(dirname "$0")/game_common.bash" "${1:-}"
g_require
g_start_x

dir=$(g_copy keys)
g_run "$dir" env SDL_AUDIODRIVER=dummy
[ -n "$(g_window)" ] || { g_fail "no window titled Zestrons"; cat "$dir/../stderr"; g_finish; }
g_to_title

# Lit lines are (0, 245, 0); line i's text band starts at y = 300 + 35 i.
lit() { g_count "$1" 340 $((300 + 35 * $2)) 350 34 0 245 0; }

shot=$(g_shot start)
[ "$(lit "$shot" 0)" -ge 60 ] || g_fail "\"Start New Game\" is not lit at first"
presses=0
while [ "$presses" -lt 10 ]; do
    shot=$(g_shot "down$presses")
    [ "$(lit "$shot" 6)" -ge 60 ] && break
    xdotool key Down
    presses=$((presses + 1))
    sleep 0.3
done
if [ "$(lit "$shot" 6)" -ge 60 ]; then
    echo "ok: \"Exit Zestrons\" lit after $presses presses of Down"
    [ "$presses" = 6 ] || g_fail "$presses presses of Down, expected 6"
    [ "$(lit "$shot" 5)" -le 3 ] || g_fail "the line above is lit too"
else
    g_fail "\"Exit Zestrons\" never lit"
fi
xdotool key Return
g_wait_exit 10
[ "$g_status" = 0 ] || g_fail "exit status $g_status after Return on \"Exit Zestrons\""
echo "ok: exit status $g_status"
g_finish
