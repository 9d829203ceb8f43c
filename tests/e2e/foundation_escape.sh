#!/usr/bin/env bash
# The real program under its own X server: its window "Zestrons" appears, the first Escape
# ends the logo, the second quits, and the exit code is 0.
#   foundation_escape.sh <build-dir>
source "$(dirname "$0")/game_common.bash" "${1:-}"
g_require
g_start_x

dir=$(g_copy escape)
g_run "$dir" env SDL_AUDIODRIVER=dummy
if [ -z "$(g_window)" ]; then
    g_fail "no window titled Zestrons appeared"
    cat "$dir/../stderr"
    g_finish
fi
# Keys pressed before the logo shows are flushed with the rest of the start-up input, and
# Escape on the title quits: so Escape once the logo is there, then once the title is.
g_until 30 g_logo_shown || g_fail "no logo on the screen"
g_until 40 g_press_until Escape g_title_shown || g_fail "Escape did not end the logo"
xdotool key Escape
g_wait_exit 15
[ "$g_status" = 0 ] || { g_fail "exit code $g_status"; cat "$dir/../stderr"; }
echo "window shown, two Escapes, exit code $g_status"
g_finish
