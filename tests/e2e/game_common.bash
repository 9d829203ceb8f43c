# The one library of the end-to-end scripts (tests/e2e/*.sh): an X server of their own, private
# copies of the program, steps that wait for a state (a window, a colour at a place, a file, an
# exit) with a deadline instead of sleeping a fixed time, screenshots and pixel counts.
# Source it with the build directory as its argument.
set -u
g_build=$(cd "${1:?usage: <script> <build-dir>}" && pwd)
g_exe=$g_build/zestrons
g_tmp=$(mktemp -d /tmp/zestrons-e2e-XXXXXX)
chmod 755 "$g_tmp"
# The player's settings file of every run stays in the test's own folder.
export XDG_CONFIG_HOME=$g_tmp/config
g_xvfb=
g_game=
g_status=
g_failed=0

g_cleanup() {
    [ -n "$g_game" ] && kill -9 "$g_game" 2>/dev/null
    [ -n "$g_xvfb" ] && kill "$g_xvfb" 2>/dev/null
    wait 2>/dev/null
    chmod -R u+w "$g_tmp" 2>/dev/null  # a script may have made a directory read-only
    rm -rf "$g_tmp"
}
trap g_cleanup EXIT

g_fail() {
    echo "FAIL: $*"
    g_failed=$((g_failed + 1))
}

# Ends the script: 0 when every check passed.
g_finish() {
    if [ "$g_failed" = 0 ]; then
        echo "PASS"
        exit 0
    fi
    echo "$g_failed check(s) failed"
    exit 1
}

# The program and the tools every script uses, and any more named as arguments.
g_require() {
    local tool
    for tool in Xvfb xdotool xdpyinfo import convert identify sox "$@"; do
        command -v "$tool" >/dev/null ||
            { echo "FAIL: $tool is not installed (tools/setup.sh test)"; exit 1; }
    done
    if [ ! -x "$g_exe" ] || [ ! -d "$g_build/data" ]; then
        echo "FAIL: no built program in $g_build"
        exit 1
    fi
}

# Runs the command in "$@" every tenth of a second until it succeeds; fails (1) after SECONDS.
g_until() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

# An X server of the test's own (tools/xvfb.bash): g_start_x [WxH] [black|pattern], 1024 x 768
# with a black root window by default.
# shellcheck source=../../tools/xvfb.bash
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.bash"
g_start_x() {
    xvfb_start "$@" || { echo "FAIL: cannot start Xvfb"; exit 1; }
    g_xvfb=$xvfb_pid
}

# Ends the X server of g_start_x (before another of another size is started).
g_stop_x() {
    xvfb_pid=$g_xvfb
    xvfb_stop
    g_xvfb=
}

# A copy of the program in its own directory, so that its best-score file is its own; prints
# the directory. The sounds are linked, or copied with "copy" (for a user who may not read
# the build directory).
g_copy() {
    local dir=$g_tmp/$1/game f
    mkdir -p "$dir/data"
    cp "$g_exe" "$dir/zestrons"
    for f in "$g_build"/data/*.wav; do
        if [ "${2:-}" = copy ]; then cp "$f" "$dir/data/"; else ln -s "$f" "$dir/data/"; fi
    done
    echo "$dir"
}

# Starts the copy in DIR; words after DIR run before it (env VAR=x, setpriv ...), and words
# after a "--" are the program's arguments. Its output goes to DIR/../stdout and ../stderr.
g_run() {
    local dir=$1
    shift
    local prefix=() args=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do prefix+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    args=("$@")
    "${prefix[@]}" "$dir/zestrons" "${args[@]}" >"$dir/../stdout" 2>"$dir/../stderr" &
    g_game=$!
}

g_running() {
    [ -n "$g_game" ] && kill -0 "$g_game" 2>/dev/null
}

# Waits (up to 60 s, less if the program ends) for the window titled Zestrons, gives it the
# input focus and prints its id; prints nothing when none came.
g_window() {
    local wid=
    g_find_window() {
        wid=$(xdotool search --onlyvisible --name '^Zestrons$' 2>/dev/null | head -1)
        [ -n "$wid" ] || ! g_running
    }
    g_until 60 g_find_window
    [ -n "$wid" ] && xdotool windowfocus --sync "$wid" 2>/dev/null
    echo "$wid"
}

# Waits up to SECONDS (default 20) for the program to end; sets g_status to its exit status.
g_wait_exit() {
    local limit=${1:-20}
    if ! g_until "$limit" eval '! g_running'; then
        g_fail "still running after $limit s"
        kill -9 "$g_game"
    fi
    wait "$g_game"
    g_status=$?
    g_game=
}

# Waits up to SECONDS for a file to exist.
g_wait_file() {
    g_until "$2" test -e "$1"
}

# A screenshot of the game's window (the whole screen while there is none), with a raw RGB
# copy for the pixel counts; prints its path. Places in it are the window's, wherever the
# window is: a window of 1024 x 768 needs a larger screen (g_start_x 1280x1024) to be seen
# whole.
g_shot() {
    import -window "$(g_shown_window)" "$g_tmp/$1.png"
    convert "$g_tmp/$1.png" -depth 8 "rgb:$g_tmp/$1.rgb"
    echo "$g_tmp/$1.png"
}

# The game's window, or the root window while there is none.
g_shown_window() {
    local wid
    wid=$(xdotool search --onlyvisible --name '^Zestrons$' 2>/dev/null | head -1)
    echo "${wid:-root}"
}

# Pixels of picture $1 in the rectangle x y w h within `tol` of colour r g b.
g_count() {
    local file=$1
    shift
    g_count_rgb "${file%.png}.rgb" "$(identify -format '%w' "$file")" "$@"
}

# The same in a raw RGB file of rows WIDTH pixels long: g_count_rgb raw width x y w h r g b.
g_count_rgb() {
    local raw=$1 width=$2 x=$3 y=$4 w=$5 h=$6 r=$7 g=$8 b=$9 tol=${10:-12}
    perl -e '
        my ($raw, $W, $x, $y, $w, $h, $r, $g, $b, $t) = @ARGV;
        open(my $f, "<:raw", $raw) or die "$raw: $!";
        local $/; my $d = <$f>;
        my $n = 0;
        for my $j ($y .. $y + $h - 1) {
            for my $i ($x .. $x + $w - 1) {
                my ($pr, $pg, $pb) = unpack("C3", substr($d, ($j * $W + $i) * 3, 3));
                $n++ if abs($pr - $r) <= $t && abs($pg - $g) <= $t && abs($pb - $b) <= $t;
            }
        }
        print "$n\n";' "$raw" "$width" "$x" "$y" "$w" "$h" "$r" "$g" "$b" "$tol"
}

# The brightest channel value 0..255 of any pixel in a rectangle.
g_max() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -format '%[fx:round(255*maxima)]' info:
}

# Expects at least $2 pixels of a colour: g_expect label min file x y w h r g b.
g_expect() {
    local label=$1 min=$2
    shift 2
    local n
    n=$(g_count "$@")
    if [ "$n" -ge "$min" ]; then
        echo "ok: $label ($n pixels)"
    else
        g_fail "$label: $n pixels of ($6,$7,$8) in ${4}x${5}+$2+$3 of $(basename "$1"), wanted $min"
    fi
}

g_expect_none() {
    local label=$1
    shift
    local n
    n=$(g_count "$@")
    if [ "$n" -le 3 ]; then
        echo "ok: $label (none)"
    else
        g_fail "$label: $n pixels of ($6,$7,$8) in ${4}x${5}+$2+$3 of $(basename "$1")"
    fi
}

# Whether the game's window shows at least MIN pixels of colour r g b in x y w h (a screenshot
# of that rectangle only, to keep the polling light): g_shows min x y w h r g b.
g_shows() {
    local min=$1 x=$2 y=$3 w=$4 h=$5
    import -window "$(g_shown_window)" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 \
        "rgb:$g_tmp/wait.rgb" 2>/dev/null || return 1
    [ "$(g_count_rgb "$g_tmp/wait.rgb" "$w" 0 0 "$w" "$h" "$6" "$7" "$8")" -ge "$min" ]
}

# Waits up to SECONDS for the screen to show at least MIN pixels of colour r g b in x y w h:
# g_wait_colour seconds min x y w h r g b.
g_wait_colour() {
    local seconds=$1
    shift
    g_until "$seconds" g_shows "$@"
}

# The places in the game's window that tell its screens apart: the title's red track row, the
# pause screen's yellow "paused" line, and the power-up line at the bottom right that play
# shows (the pause screen too, so play is that line without the paused one).
g_title_shown() { g_shows 60 320 475 390 34 125 0 0; }
g_pause_shown() { g_shows 40 330 160 370 34 245 245 0; }
g_play_shown() { g_shows 30 960 725 60 34 0 245 0 && ! g_pause_shown; }
# The ship's red body in the middle of the field, where a new game puts it once the warp
# message has faded (until then the ship is neither drawn nor steered).
g_ship_shown() { g_shows 8 492 362 40 40 157 66 84; }

# Presses KEY once and waits up to 10 s for what the command CHECK (with its arguments) looks
# for. A press in a frame that flushes input (the start-up, a ship put back) is lost, so a step
# repeats it until its deadline: g_until 40 g_press_until space g_pause_shown. The wait is long
# enough that a key which toggles (Space) is not pressed again while a slow machine still draws.
g_press_until() {
    local key=$1
    shift
    xdotool key "$key"
    g_until 10 "$@"
}

# Whether line I of the menu (0 "Start New Game" ... 6 "Exit Zestrons") is the lit one; its
# text band starts at y = 300 + 35 I.
g_lit_shown() { g_shows 60 340 $((300 + 35 * $1)) 350 34 0 245 0; }

# The logo (or anything at all) drawn in the middle of the window.
g_logo_shown() {
    import -window "$(g_shown_window)" -crop 400x200+312+250 +repage "$g_tmp/logo.png" 2>/dev/null &&
        [ "$(g_max "$g_tmp/logo.png" 0 0 400 200)" -gt 40 ]
}

# From the window's appearance to the title: Return ends the logo once it shows.
g_to_title() {
    g_until 30 g_logo_shown || g_fail "no logo on the screen"
    g_until 40 g_press_until Return g_title_shown || g_fail "the title did not show"
}

# From the window's appearance into a game: the title, then Space until play shows.
g_start_game() {
    g_to_title
    g_until 40 g_press_until space g_play_shown || g_fail "no game started"
}

# Plays for SECONDS: turning right and firing.
g_play() {
    local end=$((SECONDS + $1))
    xdotool keydown Right
    while [ $SECONDS -lt $end ]; do
        xdotool key Control_L
        sleep 0.15
    done
    xdotool keyup Right
}

# The best score in FILE as a number; fails when the file is not exactly four bytes.
g_le32() {
    [ "$(stat -c %s "$1" 2>/dev/null)" = 4 ] || return 1
    od -An -t d4 -v "$1" | tr -d ' '
}

# Writes VALUE (0 or more) into FILE as the game does: four bytes, little-endian.
g_write_le32() {
    local v=$2
    # shellcheck disable=SC2059
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((v & 255)) $((v >> 8 & 255)) \
        $((v >> 16 & 255)) $((v >> 24 & 255)))" >"$1"
}
