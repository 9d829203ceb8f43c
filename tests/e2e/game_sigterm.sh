#!/usr/bin/env bash
# SIGTERM in the middle of a game: the best score is saved (a new file renamed over the old
# one) and the process ends as killed by the signal (status 143).
#   game_sigterm.sh <build-dir>
source "$(dirname "$0")/game_common.bash" "${1:-}"
g_require
g_start_x

dir=$(g_copy sigterm)
printf '\322\004\000\000' >"$dir/data/hiscore.dat"  # 1234
inode=$(stat -c %i "$dir/data/hiscore.dat")
g_run "$dir" env SDL_AUDIODRIVER=dummy
[ -n "$(g_window)" ] || { g_fail "no window titled Zestrons"; cat "$dir/../stderr"; g_finish; }
g_to_title
xdotool key space
sleep 5
xdotool key Control_L
sleep 0.5
kill -TERM "$g_game"
g_wait_exit 20
[ "$g_status" = 143 ] || g_fail "exit status $g_status, not 143"
best=$(g_le32 "$dir/data/hiscore.dat") || g_fail "data/hiscore.dat is not four bytes"
[ "${best:-0}" -ge 1234 ] || g_fail "best score ${best:-none} on disk, below 1234"
[ "$(stat -c %i "$dir/data/hiscore.dat")" != "$inode" ] || g_fail "the score was not saved on SIGTERM"
[ -e "$dir/data/hiscore.dat.tmp" ] && g_fail "a temporary score file was left behind"
echo "ok: exit status $g_status, best score on disk $best"
g_finish
