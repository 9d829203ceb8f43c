#!/usr/bin/env bash
# The "data" directory beside the program missing, a plain file, or read-only: the game runs
# (silently where its sounds are gone), a save that fails is reported in one line on stderr,
# and nothing else breaks.
# Usage: fault_data_dir.sh BUILD_DIR
source "$(dirname "$0")/game_common.bash" "${1:-build}"
g_require
g_start_x 1280x1024  # room for a window of 1024 x 768

# One short game in a window: start, play, escape; sets g_status.
play_once() {
    local dir=$1
    shift
    g_run "$dir" "$@" -- --windowed
    if [ -z "$(g_window)" ]; then
        cat "$dir/../stderr"
        g_fail "$dir: no window"
        g_status=none
        return
    fi
    g_start_game
    g_play 2
    xdotool key Escape
    g_wait_exit 20
}

echo "== data missing"
dir=$(g_copy missing)
rm -rf "$dir/data"
play_once "$dir" env XDG_DATA_HOME="$g_tmp/missing/user"
[ "$g_status" = 0 ] || g_fail "data missing: exit status $g_status"
# The directory is made again for the best score.
g_le32 "$dir/data/hiscore.dat" >/dev/null || g_fail "data missing: no best score saved"
grep -q 'cannot save' "$dir/../stderr" && g_fail "data missing: a save failure was reported"
echo "data missing: exit $g_status; stderr: $(wc -l <"$dir/../stderr") line(s)"

echo "== data a plain file, and no user data directory either"
dir=$(g_copy file)
rm -rf "$dir/data"
echo "not a directory" >"$dir/data"
echo "not a directory" >"$g_tmp/file/user"
play_once "$dir" env XDG_DATA_HOME="$g_tmp/file/user/share"
[ "$g_status" = 0 ] || g_fail "data a file: exit status $g_status"
n=$(grep -c 'zestrons: cannot save the best score' "$dir/../stderr")
[ "$n" = 1 ] || g_fail "data a file: $n lines reporting the failed save, expected 1"
[ "$(cat "$dir/data")" = "not a directory" ] || g_fail "data a file: the file was changed"
echo "data a file: exit $g_status; $(grep 'cannot save' "$dir/../stderr")"

echo "== data read-only"
# Root may write anywhere, so as root the read-only directory is shown by running the game as
# "nobody" over a copy (sounds included) that only root can write to; any other user meets the
# read-only directory as it is.
dir=$(g_copy readonly copy)
g_write_le32 "$dir/data/hiscore.dat" 4242
chmod -R a+rX "$g_tmp/readonly"
chmod 555 "$dir/data"
as_user=(env)
if [ "$(id -u)" -eq 0 ]; then
    if ! id nobody >/dev/null 2>&1 || ! command -v setpriv >/dev/null; then
        g_fail "read-only: running as root, with no user 'nobody' or no setpriv to drop its rights"
        g_finish
    fi
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env)
fi
play_once "$dir" "${as_user[@]}" HOME=/nonexistent XDG_DATA_HOME=
[ "$g_status" = 0 ] || g_fail "read-only: exit status $g_status"
n=$(grep -c 'zestrons: cannot save the best score' "$dir/../stderr")
[ "$n" = 1 ] || g_fail "read-only: $n lines reporting the failed save, expected 1"
[ "$(g_le32 "$dir/data/hiscore.dat")" = 4242 ] || g_fail "read-only: the old score was lost"
echo "read-only: exit $g_status; $(grep 'cannot save' "$dir/../stderr")"
g_finish
