# Shared steps of the end-to-end fault scripts (tests/e2e/fault_*.sh), sourced by them.
# Each case runs a copy of build/zestrons and build/data in a temporary directory, in a
# window on an X server of its own (Xvfb with GLX, Mesa's software renderer).

e2e_build=$(cd "${1:-build}" 2>/dev/null && pwd)
e2e_tmp=
e2e_xvfb=
e2e_game=
e2e_failures=0

e2e_cleanup() {
    if [ -n "$e2e_game" ] && kill -0 "$e2e_game" 2>/dev/null; then kill -KILL "$e2e_game" 2>/dev/null; fi
    if [ -n "$e2e_xvfb" ]; then kill "$e2e_xvfb" 2>/dev/null; wait "$e2e_xvfb" 2>/dev/null; fi
    if [ -n "$e2e_tmp" ]; then rm -rf "$e2e_tmp"; fi
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*"
    e2e_failures=$((e2e_failures + 1))
}

# Ends the script: 0 when every check passed.
e2e_finish() {
    if [ "$e2e_failures" -ne 0 ]; then
        echo "$e2e_failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

e2e_require() {
    if [ ! -x "$e2e_build/zestrons" ] || [ ! -d "$e2e_build/data" ]; then
        echo "no built program in $e2e_build: nothing to test"
        exit 1
    fi
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || { echo "missing $tool (tools/setup.sh test)"; exit 1; }
    done
    e2e_tmp=$(mktemp -d /tmp/zestrons-e2e-XXXXXX)
    chmod 755 "$e2e_tmp"
    # The player's settings file of every run stays in the test's own folder.
    export XDG_CONFIG_HOME=$e2e_tmp/config
}

# An X server on a free display (from $ZESTRONS_E2E_DISPLAY, else 150).
e2e_start_x() {
    local n
    for n in $(seq "${ZESTRONS_E2E_DISPLAY:-150}" 250); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
        e2e_xvfb=$!
        for _ in $(seq 100); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            sleep 0.05
        done
        if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$e2e_xvfb" 2>/dev/null; then
            export DISPLAY=":$n"
            export LIBGL_ALWAYS_SOFTWARE=1
            return 0
        fi
        e2e_xvfb=
    done
    echo "cannot start Xvfb"
    exit 1
}

# A fresh copy of the program and its sounds in $e2e_tmp/NAME; prints its directory.
e2e_copy() {
    local dir=$e2e_tmp/$1
    mkdir -p "$dir/game"
    cp "$e2e_build/zestrons" "$dir/game/"
    cp -r "$e2e_build/data" "$dir/game/data"
    rm -f "$dir/game/data/hiscore.dat" "$dir/game/data/hiscore.dat.tmp"
    echo "$dir/game"
}

# Starts the program in DIR windowed (extra words before it: a command prefix such as env or
# setpriv); its stderr goes to DIR/../stderr.
e2e_run() {
    local dir=$1
    shift
    "$@" "$dir/zestrons" --windowed >"$dir/../stdout" 2>"$dir/../stderr" &
    e2e_game=$!
}

# Waits for the game's window and gives it the input focus; prints the window id.
e2e_window() {
    local wid=
    for _ in $(seq 200); do
        wid=$(xdotool search --onlyvisible --name '^Zestrons$' 2>/dev/null | head -1)
        [ -n "$wid" ] && break
        kill -0 "$e2e_game" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$wid" ] && xdotool windowfocus --sync "$wid" 2>/dev/null
    echo "$wid"
}

# From the logo into a game: space ends the logo, space on the title starts a game.
e2e_start_game() {
    sleep 1
    xdotool key space
    sleep 1
    xdotool key space
    sleep 1
}

# Plays for SECONDS: turning right and firing.
e2e_play() {
    local end=$((SECONDS + $1))
    xdotool keydown Right
    while [ $SECONDS -lt $end ]; do
        xdotool key Control_L
        sleep 0.15
    done
    xdotool keyup Right
}

# Waits up to SECONDS for the game to end; sets e2e_status to its exit status (or "timeout").
e2e_wait_exit() {
    local end=$((SECONDS + $1))
    while kill -0 "$e2e_game" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.1; done
    if kill -0 "$e2e_game" 2>/dev/null; then
        e2e_status=timeout
        kill -KILL "$e2e_game" 2>/dev/null
        wait "$e2e_game" 2>/dev/null
    else
        wait "$e2e_game"
        e2e_status=$?
    fi
    e2e_game=
}

# The best score in FILE as a number; empty when the file is not exactly four bytes.
e2e_score() {
    [ -f "$1" ] && [ "$(stat -c %s "$1")" = 4 ] || return 0
    od -An -t d4 "$1" | tr -d ' '
}

# Writes VALUE (0 or more) into FILE as the game does: four bytes, little-endian.
e2e_write_score() {
    local v=$2
    # shellcheck disable=SC2059
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((v & 255)) $((v >> 8 & 255)) \
        $((v >> 16 & 255)) $((v >> 24 & 255)))" >"$1"
}
