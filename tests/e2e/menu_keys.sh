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

g_lit_shown 0 || g_fail "\"Start New Game\" is not lit at first"
# Each press of Down lights the next line, "Exit Zestrons" (line 6) after the sixth. The
# track line (5) keeps its red on the title, so there the light leaving line 4 is the sign.
line_left() { ! g_lit_shown "$1"; }
for line in 1 2 3 4 5 6; do
    xdotool key Down
    if [ "$line" = 5 ]; then
        g_until 5 line_left 4 || { g_fail "press 5 of Down left line 4 lit"; break; }
    else
        g_until 5 g_lit_shown "$line" ||
            { g_fail "press $line of Down did not light line $line"; break; }
    fi
done
shot=$(g_shot exit)
if [ "$(lit "$shot" 6)" -ge 60 ]; then
    echo "ok: \"Exit Zestrons\" lit after 6 presses of Down"
    [ "$(lit "$shot" 5)" -le 3 ] || g_fail "the line above is lit too"
else
    g_fail "\"Exit Zestrons\" is not lit"
fi
xdotool key Return
g_wait_exit 10
[ "$g_status" = 0 ] || g_fail "exit status $g_status after Return on \"Exit Zestrons\""
echo "ok: exit status $g_status"
g_finish
