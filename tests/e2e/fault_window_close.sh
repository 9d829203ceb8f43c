#!/usr/bin/env bash
# The window closed in the middle of a game, the way a window manager asks (WM_DELETE_WINDOW):
# the program ends normally, with code 0, and keeps the best score.
# Usage: fault_window_close.sh BUILD_DIR
source "$(dirname "$0")/game_common.bash" "${1:-build}"
g_require
xclient=$g_build/fault_xclient
[ -x "$xclient" ] || { echo "missing $xclient (built with the tests)"; exit 1; }
g_start_x 1280x1024  # room for a window of 1024 x 768

dir=$(g_copy close)
g_write_le32 "$dir/data/hiscore.dat" 2222
inode=$(stat -c %i "$dir/data/hiscore.dat")
g_run "$dir" -- --windowed
[ -n "$(g_window)" ] || { cat "$dir/../stderr"; g_fail "no window"; g_finish; }
g_start_game
g_play 3
"$xclient" close Zestrons || g_fail "could not ask the window to close"
g_wait_exit 20
[ "$g_status" = 0 ] || g_fail "exit status $g_status after the window was closed"
best=$(g_le32 "$dir/data/hiscore.dat")
if [ -z "$best" ] || [ "$best" -lt 2222 ]; then
    g_fail "best score on disk '${best}', expected 2222 or more"
fi
# Saved at the exit: the file was replaced by a new one.
[ "$(stat -c %i "$dir/data/hiscore.dat" 2>/dev/null)" != "$inode" ] || g_fail "no save at the exit"
echo "window closed: exit status $g_status, best score on disk $best"
g_finish
