#!/usr/bin/env bash
# The player's settings outlive the program: the sound volume stepped down on the title is
# in $XDG_CONFIG_HOME/zestrons/zestrons.conf after the exit, and the next run starts from it.
#   settings_kept.sh <build-dir>
source "$(dirname "$0")/game_common.bash" "${1:-}"
g_require
g_start_x
conf=$XDG_CONFIG_HOME/zestrons/zestrons.conf

conf_has() { grep -qx "$1" "$conf" 2>/dev/null; }

dir=$(g_copy settings)
# Down line by line to "Sound Volume:" (line 3), Left once for 10% less, then Escape. Each
# step waits for what it changes: the lit line, the file written when a value changes.
run_and_step_down() {
    local want=$1 line
    g_run "$dir" env SDL_AUDIODRIVER=dummy
    [ -n "$(g_window)" ] || { g_fail "no window titled Zestrons"; cat "$dir/../stderr"; g_finish; }
    g_to_title
    for line in 1 2 3; do
        g_until 30 g_press_until Down g_lit_shown "$line" || g_fail "line $line did not light"
    done
    g_until 30 g_press_until Left conf_has "sound_volume = $want" ||
        g_fail "sound volume not saved at $want: $(cat "$conf" 2>&1)"
    xdotool key Escape
    g_wait_exit 10
    [ "$g_status" = 0 ] || g_fail "exit status $g_status"
}

run_and_step_down 90
conf_has 'music_volume = 100' || g_fail "music volume not kept at 100"
# Read at the start of the second run: one more step down from 90% gives 80%.
run_and_step_down 80
conf_has 'sound_volume = 80' || g_fail "after the second run: $(cat "$conf" 2>&1)"
[ -s "$dir/../stderr" ] && g_fail "stderr: $(cat "$dir/../stderr")"
echo "ok: $(tr '\n' ' ' <"$conf")"
g_finish
