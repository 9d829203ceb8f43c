#!/usr/bin/env bash
# SIGTERM and SIGINT in the middle of a game: the program ends as killed by the signal, and
# the best score (one from an earlier run, or a higher one reached in this game) is on disk.
# Usage: fault_signals.sh BUILD_DIR
source "$(dirname "$0")/../reliability/e2e/lib.sh" "${1:-build}"
e2e_require
e2e_start_x

for sig in TERM INT; do
    echo "== SIG$sig mid-game"
    dir=$(e2e_copy "sig$sig")
    e2e_write_score "$dir/data/hiscore.dat" 1234
    inode=$(stat -c %i "$dir/data/hiscore.dat")
    e2e_run "$dir"
    wid=$(e2e_window)
    [ -n "$wid" ] || { e2e_fail "SIG$sig: no window"; cat "$dir/../stderr"; continue; }
    e2e_start_game
    e2e_play 8
    kill -"$sig" "$e2e_game"
    e2e_wait_exit 20
    expected=$((128 + $(kill -l "$sig")))
    [ "$e2e_status" = "$expected" ] || e2e_fail "SIG$sig: exit status $e2e_status, not $expected"
    best=$(e2e_score "$dir/data/hiscore.dat")
    if [ -z "$best" ]; then
        e2e_fail "SIG$sig: data/hiscore.dat is missing or not four bytes"
    elif [ "$best" -lt 1234 ]; then
        e2e_fail "SIG$sig: best score $best on disk, below the 1234 it started with"
    else
        echo "SIG$sig: exit status $e2e_status, best score on disk $best"
    fi
    # The save replaces the file (a new file renamed over the old one): a new inode shows
    # that the program saved on the signal rather than leaving the old file alone.
    [ "$(stat -c %i "$dir/data/hiscore.dat" 2>/dev/null)" != "$inode" ] ||
        e2e_fail "SIG$sig: the best score was not saved on the signal"
    [ -e "$dir/data/hiscore.dat.tmp" ] && e2e_fail "SIG$sig: a temporary file was left behind"
done

# A first run (no best score yet) killed mid-game still leaves a whole file.
echo "== SIGTERM in a first run"
dir=$(e2e_copy first)
e2e_run "$dir"
wid=$(e2e_window)
if [ -n "$wid" ]; then
    e2e_start_game
    e2e_play 8
    kill -TERM "$e2e_game"
    e2e_wait_exit 20
    best=$(e2e_score "$dir/data/hiscore.dat")
    [ -n "$best" ] || e2e_fail "first run: no four-byte data/hiscore.dat after SIGTERM"
    echo "first run: exit status $e2e_status, best score on disk ${best:-none}"
else
    e2e_fail "first run: no window"
fi
e2e_finish
