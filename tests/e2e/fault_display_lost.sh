#!/usr/bin/env bash
# The X server goes away under a running game (the session ends, a remote display drops):
# the program saves the best score and ends within a second, with status 1 and one line.
#   fault_display_lost.sh <build-dir>
source "$(dirname "$0")/game_common.bash" "${1:-}"
g_require
g_start_x 1280x1024

dir=$(g_copy lost copy)
g_write_le32 "$dir/data/hiscore.dat" 3333
inode=$(stat -c %i "$dir/data/hiscore.dat")
g_run "$dir" env SDL_AUDIODRIVER=dummy -- --windowed
[ -n "$(g_window)" ] || { cat "$dir/../stderr"; g_fail "no window"; g_finish; }
g_start_game
g_play 2

start=$(date +%s%N)
g_stop_x
g_wait_exit 10
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
[ "$g_status" = 1 ] || g_fail "exit status $g_status after the display went away, not 1"
[ "$elapsed_ms" -le 1500 ] || g_fail "ended $elapsed_ms ms after the display went away"
lines=$(wc -l <"$dir/../stderr")
[ "$lines" = 1 ] || g_fail "$lines lines on stderr: $(cat "$dir/../stderr")"
grep -q '^zestrons: .*display' "$dir/../stderr" || g_fail "stderr: $(cat "$dir/../stderr")"
best=$(g_le32 "$dir/data/hiscore.dat" || true)
[ -n "$best" ] && [ "$best" -ge 3333 ] || g_fail "best score on disk '${best}', expected 3333 or more"
[ "$(stat -c %i "$dir/data/hiscore.dat" 2>/dev/null)" != "$inode" ] || g_fail "no save at the exit"
echo "display lost: exit status $g_status after $elapsed_ms ms, stderr: $(cat "$dir/../stderr")"
g_finish
