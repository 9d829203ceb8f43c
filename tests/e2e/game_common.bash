# Shared by the game's end-to-end scripts (tests/e2e/game_*.sh): an X server of their own,
# a private copy of the program, screenshots and pixel counts.
# Source it with the build directory as its argument.
set -u
g_build=$(cd "${1:?usage: <script> <build-dir>}" && pwd)
g_exe=$g_build/zestrons
g_tmp=$(mktemp -d /tmp/zestrons-e2e-XXXXXX)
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
    rm -rf "$g_tmp"
}
trap g_cleanup EXIT

g_fail() {
    echo "FAIL: $*"
    g_failed=1
}

g_require() {
    local tool
    for tool in Xvfb xdotool import convert sox; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
    done
    [ -x "$g_exe" ] || { echo "FAIL: $g_exe is missing"; exit 1; }
}

# An X server on the first free display (from $ZESTRONS_E2E_DISPLAY, else 71), 1024 x 768
# like the game's field.
g_start_x() {
    local n=${ZESTRONS_E2E_DISPLAY:-71}
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1024x768x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
    g_xvfb=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    export DISPLAY=":$n"
    export LIBGL_ALWAYS_SOFTWARE=1
}

# A copy of the program with its sounds, so that its best-score file is its own.
g_copy() {
    local dir=$g_tmp/$1/game
    mkdir -p "$dir/data"
    cp "$g_exe" "$dir/zestrons"
    local f
    for f in "$g_build"/data/*.wav; do ln -s "$f" "$dir/data/"; done
    echo "$dir"
}

# Starts the copy in $1 (further arguments run before it, e.g. env VAR=x); sets g_game.
g_run() {
    local dir=$1
    shift
    "$@" "$dir/zestrons" >"$dir/../stdout" 2>"$dir/../stderr" &
    g_game=$!
}

g_window() {
    timeout 60 xdotool search --sync --name '^Zestrons$' 2>/dev/null | head -1
}

# From the window's appearance to the title: the logo is skipped with Enter once it shows.
g_to_title() {
    sleep 3
    xdotool key Return
    sleep 1.5
}

g_wait_exit() {
    local limit=${1:-20}
    for _ in $(seq $((limit * 10))); do
        kill -0 "$g_game" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$g_game" 2>/dev/null; then
        g_fail "still running after $limit s"
        kill -9 "$g_game"
    fi
    wait "$g_game"
    g_status=$?
    g_game=
}

# A screenshot of the whole screen, with a raw RGB copy for the pixel counts.
g_shot() {
    import -window root "$g_tmp/$1.png"
    convert "$g_tmp/$1.png" -depth 8 "rgb:$g_tmp/$1.rgb"
    echo "$g_tmp/$1.png"
}

# Pixels of picture $1 in the rectangle x y w h within `tol` of colour r g b.
g_count() {
    local file=$1 x=$2 y=$3 w=$4 h=$5 r=$6 g=$7 b=$8 tol=${9:-12}
    local width
    width=$(identify -format '%w' "$file")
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
        print "$n\n";' "${file%.png}.rgb" "$width" "$x" "$y" "$w" "$h" "$r" "$g" "$b" "$tol"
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

g_le32() {
    [ "$(stat -c %s "$1" 2>/dev/null)" = 4 ] || return 1
    od -An -t d4 -v "$1" | tr -d ' '
}

g_finish() {
    if [ "$g_failed" = 0 ]; then
        echo "PASS"
        exit 0
    fi
    exit 1
}
