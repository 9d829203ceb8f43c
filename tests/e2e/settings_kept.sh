#!/usr/bin/env bash
# The player's settings outlive the program: the sound volume stepped down on the title is
# in $XDG_CONFIG_HOME/zestrons/zestrons.conf after the exit, and the next run starts from it.
#   settings_kept.sh <build-dir>
source "$(dirname "$0")/game_common.bash" "${1:-}"
g_require
g_start_x
conf=$XDG_CONFIG_HOME/zestrons/zestrons.conf

dir=$(g_copy settings)
# Down three times to "Sound Volume:", Left once: 100% -> 90%; then Escape.
run_and_step_down() {
    g_run "$dir" env SDL_AUDIODRIVER=dummy
    [ -n "$(g_window)" ] || { g_fail "no window titled Zestrons"; cat "$dir/../stderr"; g_finish; }
    g_to_title
    xdotool key Down Down Down
    sleep 0.3
    xdotool key Left
    sleep 0.5
    xdotool key Escape
    g_wait_exit 10
    [ "$g_status" = 0 ] || g_fail "exit status $g_status"
}

run_and_step_down
grep -qx 'sound_volume = 90' "$conf" || g_fail "after the first run: $(cat "$conf" 2>&1)"
grep -qx 'music_volume = 100' "$conf" || g_fail "music volume not kept at 100"
run_and_step_down
# Read at the start of the second run: one more step down from 90% gives 80%.
grep -qx 'sound_volume = 80' "$conf" || g_fail "after the second run: $(cat "$conf" 2>&1)"
[ -s "$dir/../stderr" ] && g_fail "stderr: $(cat "$dir/../stderr")"
echo "ok: $(tr '\n' ' ' <"$conf")"
g_finish
