#!/usr/bin/env bash
# The real program under its own X server: the title with its menu rows in their colours and
# the HUD, a few seconds of play by keyboard and mouse, the pause screen over the darkened
# play field, "Quit Current Game" back to the title, sound reaching SDL's disk audio output,
# and the best-score file written at the exit.
#   game_play.sh <build-dir>
source "$(dirname "$0")/game_common.bash" "${1:-}"
g_require
g_start_x

dir=$(g_copy play)
audio=$g_tmp/audio.raw
g_run "$dir" env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"
[ -n "$(g_window)" ] || { g_fail "no window titled Zestrons"; cat "$dir/../stderr"; g_finish; }
g_to_title

title=$(g_shot title)
# The pointer rests at (512, 317), the middle of the first row: "Start New Game" bright, the others dim,
# the track line red (it cannot be changed on the title screen).
g_expect "title: highlighted first row" 60 "$title" 380 300 270 34 0 245 0
g_expect "title: dim second row" 60 "$title" 340 335 350 34 0 100 0
g_expect_none "title: second row not highlighted" "$title" 340 335 350 34 0 245 0
g_expect "title: red track row" 60 "$title" 320 475 390 34 125 0 0
g_expect "title: yellow toggle line" 100 "$title" 60 610 900 34 245 245 0
g_expect "title: score readout" 30 "$title" 0 0 150 36 0 245 0
g_expect "title: readout shadows" 10 "$title" 0 0 150 38 20 20 20
g_expect "title: best readout" 30 "$title" 420 0 190 36 0 245 0
g_expect_none "title: no power-up line" "$title" 960 725 60 34 0 245 0

# Space starts a game. The ship takes no input while the warp message fades (250 frames,
# about four seconds); it is drawn from the frame it does.
g_until 40 g_press_until space g_play_shown || g_fail "no game started"
g_until 30 g_ship_shown || g_fail "the ship did not show after the warp message"
# Turn, thrust and fire by keyboard; then by mouse (relative motion turns, right button
# thrusts, left button fires).
for _ in 1 2 3; do
    xdotool keydown Up; sleep 0.4; xdotool keyup Up
    xdotool key Control_L; sleep 0.2
    xdotool keydown Left; sleep 0.3; xdotool keyup Left
    xdotool key Control_L; sleep 0.2
done
for _ in 1 2 3 4 5; do xdotool mousemove_relative -- 30 0; sleep 0.05; done
xdotool mousedown 3; sleep 0.4; xdotool mouseup 3
xdotool click 1; sleep 0.3
xdotool key Alt_L; sleep 0.5
play=$(g_shot play)
g_expect "play: power-up line" 30 "$play" 960 725 60 34 0 245 0
g_expect_none "play: no menu rows" "$play" 320 475 390 34 125 0 0
g_expect "play: score readout" 30 "$play" 0 0 150 36 0 245 0

# A press that lands in the frame where the ship is put back (a death or the warp's end) is
# flushed by the game's rules; on a loaded machine such frames are long, so it is pressed
# again until the pause screen shows.
g_until 40 g_press_until space g_pause_shown || g_fail "the pause screen did not show"
pause=$(g_shot pause)
g_expect "pause: yellow paused line" 40 "$pause" 330 160 370 34 245 245 0
g_expect "pause: yellow toggle line" 100 "$pause" 60 610 900 34 245 245 0
g_expect "pause: track row green, not red" 40 "$pause" 320 475 390 34 0 100 0
g_expect_none "pause: no red track row" "$pause" 320 475 390 34 125 0 0
# The frozen play field is shown behind the menu, tinted (60, 60, 80): left of the menu no
# channel of any pixel goes above 80, while the live field there has bright stars. (Means
# are not compared: the background turns between the two shots.)
play_max=$(g_max "$play" 0 40 300 560)
pause_max=$(g_max "$pause" 0 40 300 560)
if [ "$play_max" -gt 120 ] && [ "$pause_max" -le 82 ] && [ "$pause_max" -gt 0 ]; then
    echo "ok: pause: play field darkened (brightest channel $play_max -> $pause_max)"
else
    g_fail "pause: play field not darkened (brightest channel $play_max -> $pause_max)"
fi

# The pointer was put at (512, 352), the middle of row 1; 40 pixels down is "Quit Current Game".
xdotool mousemove_relative -- 0 40
sleep 0.3
xdotool click 1
g_until 10 g_title_shown
back=$(g_shot back)
g_expect "quit: back on the title, track row red" 60 "$back" 320 475 390 34 125 0 0
g_expect_none "quit: no power-up line" "$back" 960 725 60 34 0 245 0

xdotool key Escape
g_wait_exit 20
[ "$g_status" = 0 ] || g_fail "exit status $g_status after Escape"
best=$(g_le32 "$dir/data/hiscore.dat") || g_fail "no four-byte data/hiscore.dat after the exit"
echo "ok: exit status $g_status, best score on disk ${best:-none}"
[ -e "$dir/data/hiscore.dat.tmp" ] && g_fail "a temporary score file was left behind"

# Music and effects reached the audio output: 44100 Hz, 16-bit stereo.
if [ -s "$audio" ]; then
    rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$audio" -n stat 2>&1 |
        awk '/RMS +amplitude/ { print $3 }')
    if awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.005) }'; then
        echo "ok: audio output not silent (RMS $rms)"
    else
        g_fail "audio output silent (RMS ${rms:-none})"
    fi
else
    g_fail "no audio reached SDL's disk output"
fi
grep '^zestrons:' "$dir/../stderr" && g_fail "unexpected complaints on stderr"
g_finish
