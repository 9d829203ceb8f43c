#!/usr/bin/env bash
# The game under a Wayland compositor through SDL's Wayland driver: weston with its X11 back
# end (its headless one offers no seat) nested in an Xvfb, the game with DISPLAY unset. The
# logo shows, keys reach the game, F11 covers the output with the field letterboxed and
# brings the window back, relative pointer motion reaches the menu, and Escape ends the game
# with status 0.
# Usage: desktop_wayland.sh BUILD_DIR
source "$(dirname "$0")/game_common.bash" "$1"
source "$(dirname "$0")/desktop_common.bash"
g_require
command -v weston >/dev/null || { echo "FAIL: weston is not installed (tools/setup.sh test)"; exit 1; }
weston_pid=
trap '[ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null; g_cleanup' EXIT

g_start_x 1600x900 pattern
export XDG_RUNTIME_DIR=$g_tmp/runtime
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
socket=zestrons-e2e-$$
# A bare desktop: no panel with launchers a stray click could start.
printf '[shell]\npanel-position=none\nlocking=false\n' >"$g_tmp/weston.ini"
weston --backend=x11-backend.so --use-pixman --socket="$socket" --width=1600 --height=900 \
    --idle-time=0 --config="$g_tmp/weston.ini" >"$g_tmp/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$g_tmp/weston.log"; g_fail "weston did not start"; g_finish; }
# Its output is a window of the X server.
weston_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"Weston Compositor'; }
g_until 10 weston_shown || { cat "$g_tmp/weston.log"; g_fail "no weston output"; g_finish; }

dir=$(g_copy wayland)
(unset DISPLAY; WAYLAND_DISPLAY=$socket SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy \
    exec "$dir/zestrons" --windowed) >"$g_tmp/game.out" 2>"$g_tmp/game.err" &
g_game=$!

# Black pixels in a strip at the left of the output: weston's desktop shows there beside a
# window, the letterbox's bar in full screen.
left_black() {
    local shot
    shot=$(g_shot "$1")
    g_count "$shot" 10 120 180 660 0 0 0 0
}
# The logo's burger planet (orange) somewhere on the output.
orange() {
    local shot
    shot=$(g_shot "$1")
    g_count "$shot" 0 0 1600 900 245 165 70 40
}
# The mean row of the menu's lit line (bright green) on the output; 0 when none shows.
highlight_y() {
    local shot
    shot=$(g_shot "$1")
    perl -e '
        my ($raw, $W) = @ARGV;
        open(my $f, "<:raw", $raw) or die; local $/; my $d = <$f>;
        my ($n, $sum) = (0, 0);
        for my $y (300 .. 700) { for my $x (500 .. 1100) {
            my ($r, $g, $b) = unpack("C3", substr($d, ($y * $W + $x) * 3, 3));
            if ($r < 40 && $g > 220 && $b < 40) { $n++; $sum += $y; } } }
        print $n ? int($sum / $n) : 0, "\n";' "${shot%.png}.rgb" 1600
}
logo_shown() { ! g_running || [ "$(orange logo)" -gt 500 ]; }
if g_until 30 logo_shown && g_running; then echo "ok: the logo shows"; else
    cat "$g_tmp/game.err"; g_fail "no logo on the Wayland output"; g_finish; fi
# (The compositor gives the new window the keyboard.) Return ends the logo: the title's lit
# menu line shows.
xdotool mousemove 800 450
title_shown() { ! g_running || [ "$(highlight_y title)" -gt 0 ]; }
g_until 40 g_press_until Return title_shown || g_fail "the title did not show"
g_running || g_fail "the game ended on Return"
windowed=$(left_black windowed)
xdotool key F11
full_shown() { [ "$(left_black full)" -gt $((180 * 660 * 9 / 10)) ]; }
g_until 30 full_shown
full=$(left_black full)
if [ "$full" -gt $((180 * 660 * 9 / 10)) ] && [ "$windowed" -lt $((180 * 660 / 2)) ]; then
    echo "ok: F11 covers the output, letterboxed ($windowed -> $full black pixels at the left)"
else
    g_fail "F11: $windowed black pixels at the left in a window, $full in full screen"
fi
# The pointer is hidden over the game and read as relative motion: moving it moves the menu's
# highlight (the bright green line). Where it rests after the switch depends on the motion
# the game last saw, and the lines under "Start New Game" are not lit on the title ("Resume"
# and "Quit" need a game): so it moves up in steps until "Start New Game" (the first line,
# at y 351 to 392 on this output) lights, then down in steps until a lower line lights.
y0=0
y1=0
first_lit() {
    y0=$(highlight_y "up$1")
    [ "$y0" -gt 0 ] && [ "$y0" -lt 400 ]
}
lower_lit() {
    y1=$(highlight_y "down$1")
    [ "$y1" -gt $((y0 + 40)) ]
}
for step in $(seq 15); do
    first_lit "$step" && break
    xdotool mousemove_relative -- 0 -40
done
for step in $(seq 10); do
    xdotool mousemove_relative -- 0 40
    g_until 2 lower_lit "$step" && break
done
if [ "$y0" -gt 0 ] && [ "$y1" -gt $((y0 + 40)) ]; then
    echo "ok: relative pointer motion moves the menu's highlight ($y0 -> $y1)"
else
    g_fail "relative pointer: the highlight went from y $y0 to $y1"
fi
xdotool key F11
window_back() { [ "$(left_black back)" -lt $((180 * 660 / 2)) ]; }
g_until 30 window_back || g_fail "F11 again: still full screen ($(left_black back) black pixels)"
# Space starts a game (the menu goes), Escape ends the program.
menu_gone() { [ "$(highlight_y play)" = 0 ]; }
g_until 40 g_press_until space menu_gone || g_fail "no game started"
xdotool key Escape
g_wait_exit 20
[ "$g_status" = 0 ] || { cat "$g_tmp/game.err"; g_fail "Escape: exit status $g_status"; }
echo "wayland: exit $g_status; stderr: $(wc -l <"$g_tmp/game.err") line(s)"
g_finish
