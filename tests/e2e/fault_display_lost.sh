#!/usr/bin/env bash
# The X server goes away under a running game (the session ends, a remote display drops):
# the program saves the best score and ends within a second, with status 1 and one line.
# Usage: fault_display_lost.sh BUILD_DIR
source "$(dirname "$0")/../reliability/e2e/lib.sh" "${1:-build}"
e2e_require
e2e_start_x

dir=$(e2e_copy lost)
e2e_write_score "$dir/data/hiscore.dat" 3333
inode=$(stat -c %i "$dir/data/hiscore.dat")
e2e_run "$dir" env SDL_AUDIODRIVER=dummy
wid=$(e2e_window)
[ -n "$wid" ] || { cat "$dir/../stderr"; e2e_fail "no window"; e2e_finish; }
e2e_start_game
e2e_play 2

start=$(date +%s%N)
kill "$e2e_xvfb"
wait "$e2e_xvfb" 2>/dev/null
e2e_xvfb=
e2e_wait_exit 10
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
[ "$e2e_status" = 1 ] || e2e_fail "exit status $e2e_status after the display went away, not 1"
[ "$elapsed_ms" -le 1500 ] || e2e_fail "ended $elapsed_ms ms after the display went away"
lines=$(wc -l <"$dir/../stderr")
[ "$lines" = 1 ] || e2e_fail "$lines lines on stderr: $(cat "$dir/../stderr")"
grep -q '^zestrons: .*display' "$dir/../stderr" || e2e_fail "stderr: $(cat "$dir/../stderr")"
best=$(e2e_score "$dir/data/hiscore.dat")
[ -n "$best" ] && [ "$best" -ge 3333 ] || e2e_fail "best score on disk '${best}', expected 3333 or more"
[ "$(stat -c %i "$dir/data/hiscore.dat" 2>/dev/null)" != "$inode" ] || e2e_fail "no save at the exit"
echo "display lost: exit status $e2e_status after $elapsed_ms ms, stderr: $(cat "$dir/../stderr")"
e2e_finish
