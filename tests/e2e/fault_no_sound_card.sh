#!/usr/bin/env bash
# Where the system has no sound card, no sound server and no ALSA configuration, the one line
# about playing without sound is all the program prints: the audio libraries are not asked
# (ALSA would print eight "cannot find card" lines first). Skipped where a card or server
# exists, since there the libraries' messages are kept.
#   fault_no_sound_card.sh <build-dir>
source "$(dirname "$0")/game_common.bash" "${1:-}"
g_require
if grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null || ls /dev/snd/pcmC* >/dev/null 2>&1 ||
    [ -e /etc/asound.conf ]; then
    echo "this system has sound: nothing to check"
    exit 0
fi
g_start_x 1280x1024

dir=$(g_copy nocard copy)
mkdir -p "$g_tmp/home" "$g_tmp/run"
chmod 700 "$g_tmp/run"
g_run "$dir" env -u SDL_AUDIODRIVER -u AUDIODEV -u PULSE_SERVER -u PIPEWIRE_REMOTE \
    -u ALSA_CONFIG_PATH HOME="$g_tmp/home" XDG_RUNTIME_DIR="$g_tmp/run" -- --windowed
[ -n "$(g_window)" ] || { cat "$dir/../stderr"; g_fail "no window"; g_finish; }
# Escape on the title ends the program.
g_to_title
xdotool key Escape
g_wait_exit 20
[ "$g_status" = 0 ] || g_fail "exit status $g_status"
lines=$(wc -l <"$dir/../stderr")
[ "$lines" = 1 ] || g_fail "$lines lines on stderr, expected one"
grep -q '^zestrons: .*without sound' "$dir/../stderr" || g_fail "no line about playing without sound"
grep -q 'ALSA' "$dir/../stderr" && g_fail "ALSA's own messages were printed"
echo "stderr:"; sed 's/^/  /' "$dir/../stderr"
g_finish
