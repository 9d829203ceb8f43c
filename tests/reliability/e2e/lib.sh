# The earlier e2e_* names of the end-to-end steps, for scripts written against them: each is
# now a step of the one library, tests/e2e/game_common.bash, which new scripts source instead.
# shellcheck source=../../e2e/game_common.bash
source "$(dirname "${BASH_SOURCE[0]}")/../../e2e/game_common.bash" "${1:-build}"
e2e_build=$g_build
e2e_tmp=$g_tmp
e2e_xvfb=
e2e_game=
e2e_status=

e2e_fail() { g_fail "$@"; }
e2e_finish() { g_finish; }
e2e_require() { g_require; }
e2e_start_x() {
    g_start_x 1280x1024
    e2e_xvfb=$g_xvfb
}
e2e_copy() { g_copy "$1" copy; }
# Starts the copy in DIR windowed, with a command prefix such as env or setpriv.
e2e_run() {
    local dir=$1
    shift
    g_run "$dir" "$@" -- --windowed
    e2e_game=$g_game
}
e2e_window() { g_window; }
e2e_start_game() { g_start_game; }
e2e_play() { g_play "$1"; }
e2e_wait_exit() {
    g_wait_exit "$1"
    e2e_status=$g_status
    e2e_game=
}
e2e_score() { g_le32 "$1" || true; }
e2e_write_score() { g_write_le32 "$@"; }
