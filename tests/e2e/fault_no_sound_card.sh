#!/usr/bin/env bash
# Where the system has no sound card, no sound server and no ALSA configuration, the one line
# about playing without sound is all the program prints: the audio libraries are not asked
# (ALSA would print eight "cannot find card" lines first). Skipped where a card or server
# exists, since there the libraries' messages are kept.
# Usage: fault_no_sound_card.sh BUILD_DIR
source "$(dirname "$0")/../reliability/e2e/lib.sh" "${1:-build}"
e2e_require
if grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null || ls /dev/snd/pcmC* >/dev/null 2>&1 ||
    [ -e /etc/asound.conf ]; then
    echo "this system has sound: nothing to check"
    exit 0
fi
e2e_start_x

dir=$(e2e_copy nocard)
mkdir -p "$e2e_tmp/home" "$e2e_tmp/run"
chmod 700 "$e2e_tmp/run"
e2e_run "$dir" env -u SDL_AUDIODRIVER -u AUDIODEV -u PULSE_SERVER -u PIPEWIRE_REMOTE \
    -u ALSA_CONFIG_PATH HOME="$e2e_tmp/home" XDG_RUNTIME_DIR="$e2e_tmp/run"
wid=$(e2e_window)
[ -n "$wid" ] || { cat "$dir/../stderr"; e2e_fail "no window"; e2e_finish; }
sleep 1
xdotool key Escape
sleep 0.5
xdotool key Escape
e2e_wait_exit 20
[ "$e2e_status" = 0 ] || e2e_fail "exit status $e2e_status"
lines=$(wc -l <"$dir/../stderr")
[ "$lines" = 1 ] || e2e_fail "$lines lines on stderr, expected one"
grep -q '^zestrons: .*without sound' "$dir/../stderr" || e2e_fail "no line about playing without sound"
grep -q 'ALSA' "$dir/../stderr" && e2e_fail "ALSA's own messages were printed"
echo "stderr:"; sed 's/^/  /' "$dir/../stderr"
e2e_finish
