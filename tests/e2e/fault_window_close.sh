#!/usr/bin/env bash
# The window closed in the middle of a game, the way a window manager asks (WM_DELETE_WINDOW):
# the program ends normally, with code 0, and keeps the best score.
# Usage: fault_window_close.sh BUILD_DIR
source "$(dirname "$0")/../reliability/e2e/lib.sh" "${1:-build}"
e2e_require
xclient=$e2e_build/fault_xclient
[ -x "$xclient" ] || { echo "missing $xclient (built with the tests)"; exit 1; }
e2e_start_x

dir=$(e2e_copy close)
e2e_write_score "$dir/data/hiscore.dat" 2222
inode=$(stat -c %i "$dir/data/hiscore.dat")
e2e_run "$dir"
wid=$(e2e_window)
[ -n "$wid" ] || { cat "$dir/../stderr"; e2e_fail "no window"; e2e_finish; }
e2e_start_game
e2e_play 3
"$xclient" close Zestrons || e2e_fail "could not ask the window to close"
e2e_wait_exit 20
[ "$e2e_status" = 0 ] || e2e_fail "exit status $e2e_status after the window was closed"
best=$(e2e_score "$dir/data/hiscore.dat")
if [ -z "$best" ] || [ "$best" -lt 2222 ]; then
    e2e_fail "best score on disk '${best}', expected 2222 or more"
fi
# Saved at the exit: the file was replaced by a new one.
[ "$(stat -c %i "$dir/data/hiscore.dat" 2>/dev/null)" != "$inode" ] || e2e_fail "no save at the exit"
echo "window closed: exit status $e2e_status, best score on disk $best"
e2e_finish
