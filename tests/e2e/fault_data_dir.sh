#!/usr/bin/env bash
# The "data" directory beside the program missing, a plain file, or read-only: the game runs
# (silently where its sounds are gone), a save that fails is reported in one line on stderr,
# and nothing else breaks.
# Usage: fault_data_dir.sh BUILD_DIR
source "$(dirname "$0")/../reliability/e2e/lib.sh" "${1:-build}"
e2e_require
e2e_start_x

# One short game: start, play, escape; sets e2e_status.
play_once() {
    local dir=$1
    shift
    e2e_run "$dir" "$@"
    wid=$(e2e_window)
    if [ -z "$wid" ]; then
        cat "$dir/../stderr"
        e2e_fail "$dir: no window"
        e2e_status=none
        return
    fi
    e2e_start_game
    e2e_play 2
    xdotool key Escape
    e2e_wait_exit 20
}

echo "== data missing"
dir=$(e2e_copy missing)
rm -rf "$dir/data"
play_once "$dir" env XDG_DATA_HOME="$e2e_tmp/missing/user"
[ "$e2e_status" = 0 ] || e2e_fail "data missing: exit status $e2e_status"
# The directory is made again for the best score.
[ -n "$(e2e_score "$dir/data/hiscore.dat")" ] || e2e_fail "data missing: no best score saved"
grep -q 'cannot save' "$dir/../stderr" && e2e_fail "data missing: a save failure was reported"
echo "data missing: exit $e2e_status; stderr: $(wc -l <"$dir/../stderr") line(s)"

echo "== data a plain file, and no user data directory either"
dir=$(e2e_copy file)
rm -rf "$dir/data"
echo "not a directory" >"$dir/data"
echo "not a directory" >"$e2e_tmp/file/user"
play_once "$dir" env XDG_DATA_HOME="$e2e_tmp/file/user/share"
[ "$e2e_status" = 0 ] || e2e_fail "data a file: exit status $e2e_status"
n=$(grep -c 'zestrons: cannot save the best score' "$dir/../stderr")
[ "$n" = 1 ] || e2e_fail "data a file: $n lines reporting the failed save, expected 1"
[ "$(cat "$dir/data")" = "not a directory" ] || e2e_fail "data a file: the file was changed"
echo "data a file: exit $e2e_status; $(grep 'cannot save' "$dir/../stderr")"

echo "== data read-only (run as an unprivileged user)"
# Root may write anywhere, so a read-only directory is shown by running the game as "nobody"
# over a copy that only root can write to.
if id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
    dir=$(e2e_copy readonly)
    e2e_write_score "$dir/data/hiscore.dat" 4242
    chmod -R a+rX "$e2e_tmp/readonly"
    chmod 555 "$dir/data"
    play_once "$dir" setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env HOME=/nonexistent XDG_DATA_HOME=
    [ "$e2e_status" = 0 ] || e2e_fail "read-only: exit status $e2e_status"
    n=$(grep -c 'zestrons: cannot save the best score' "$dir/../stderr")
    [ "$n" = 1 ] || e2e_fail "read-only: $n lines reporting the failed save, expected 1"
    [ "$(e2e_score "$dir/data/hiscore.dat")" = 4242 ] || e2e_fail "read-only: the old score was lost"
    echo "read-only: exit $e2e_status; $(grep 'cannot save' "$dir/../stderr")"
else
    e2e_fail "read-only: no user 'nobody' or no setpriv to run the case without root's rights"
fi
e2e_finish
