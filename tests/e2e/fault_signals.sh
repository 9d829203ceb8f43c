#!/usr/bin/env bash
# SIGTERM and SIGINT in the middle of a game, in a window and full screen: the program ends as
# killed by the signal, and the best score (one from an earlier run, or a higher one reached in
# this game) is on disk, saved on the signal.
# Usage: fault_signals.sh BUILD_DIR
source "$(dirname "$0")/game_common.bash" "${1:-build}"
g_require
g_start_x 1280x1024  # room for a window of 1024 x 768

# Starts the copy in DIR (in a window, or full screen with SDL's dummy audio output when the
# second argument is "full") and plays for a few seconds of a game; false when no window came.
start_and_play() {
    if [ "$2" = full ]; then
        g_run "$1" env SDL_AUDIODRIVER=dummy
    else
        g_run "$1" -- --windowed
    fi
    [ -n "$(g_window)" ] || return 1
    g_start_game
    g_play "$3"
}

# A first run (no best score yet) killed mid-game still leaves a whole file.
echo "== SIGTERM in a first run"
dir=$(g_copy first)
if start_and_play "$dir" window 8; then
    kill -TERM "$g_game"
    g_wait_exit 20
    best=$(g_le32 "$dir/data/hiscore.dat")
    [ -n "$best" ] || g_fail "first run: no four-byte data/hiscore.dat after SIGTERM"
    echo "first run: exit status $g_status, best score on disk ${best:-none}"
else
    g_fail "first run: no window"
fi

# The full-screen run last, on a screen of the game's own size, so that its window's places
# are the field's.
for run in "TERM window 8" "INT window 8" "TERM full 5"; do
    read -r sig mode seconds <<<"$run"
    if [ "$mode" = full ]; then
        g_stop_x
        g_start_x
    fi
    name="SIG$sig ($mode)"
    echo "== $name mid-game"
    dir=$(g_copy "sig$sig-$mode")
    g_write_le32 "$dir/data/hiscore.dat" 1234
    inode=$(stat -c %i "$dir/data/hiscore.dat")
    if ! start_and_play "$dir" "$mode" "$seconds"; then
        g_fail "$name: no window"
        cat "$dir/../stderr"
        continue
    fi
    kill -"$sig" "$g_game"
    g_wait_exit 20
    expected=$((128 + $(kill -l "$sig")))
    [ "$g_status" = "$expected" ] || g_fail "$name: exit status $g_status, not $expected"
    best=$(g_le32 "$dir/data/hiscore.dat")
    if [ -z "$best" ]; then
        g_fail "$name: data/hiscore.dat is missing or not four bytes"
    elif [ "$best" -lt 1234 ]; then
        g_fail "$name: best score $best on disk, below the 1234 it started with"
    else
        echo "$name: exit status $g_status, best score on disk $best"
    fi
    # The save replaces the file (a new file renamed over the old one): a new inode shows
    # that the program saved on the signal rather than leaving the old file alone.
    [ "$(stat -c %i "$dir/data/hiscore.dat" 2>/dev/null)" != "$inode" ] ||
        g_fail "$name: the best score was not saved on the signal"
    [ -e "$dir/data/hiscore.dat.tmp" ] && g_fail "$name: a temporary file was left behind"
done

g_finish
