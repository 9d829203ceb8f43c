#!/usr/bin/env bash
# The installed program as a desktop user meets it. `cmake --install` into a temporary prefix
# (and staged with DESTDIR) puts the program, data, menu entry, icons, metainfo and manual
# page in place, and they validate. Run by an unprivileged user from the read-only prefix,
# the program finds its data, switches between full screen and a window with F11 and
# Alt+Enter in every state, letterboxes the field in a resized window, quits with Escape
# with status 0 and keeps the best score in that user's XDG data folder, adding nothing to
# the prefix. Bad input: an unknown option, and an install without its data folder.
# Usage: desktop_install.sh BUILD_DIR
source "$(dirname "$0")/game_common.bash" "$1"
source "$(dirname "$0")/desktop_common.bash"
g_require
for tool in desktop-file-validate appstreamcli xwininfo groff; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/setup.sh test)"; exit 1; }
done
id="io.github.zestrons.Zestrons"

echo "== install"
prefix=$g_tmp/prefix
cmake --install "$g_build" --prefix "$prefix" >"$g_tmp/install.log" || g_fail "cmake --install failed"
for f in bin/zestrons "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    share/man/man6/zestrons.6; do
    [ -f "$prefix/$f" ] || g_fail "missing $f"
done
n=$(find "$prefix/share/zestrons/data" -name '*.wav' | wc -l)
[ "$n" = 18 ] || g_fail "$n WAV files in share/zestrons/data, wanted 18"
for size in 16 24 32 48 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
        g_fail "icon $size: missing or not ${size}x${size}"
done
# Readable at 16 pixels: the burger's colours, not a blur of one.
colours=$(convert "$prefix/share/icons/hicolor/16x16/apps/$id.png" -alpha off -colors 64 \
    -unique-colors -format '%w' info:)
[ "$colours" -ge 12 ] || g_fail "the 16-pixel icon has only $colours colours"

echo "== validate"
desktop-file-validate "$prefix/share/applications/$id.desktop" || g_fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$g_tmp/as.log" 2>&1 ||
    { cat "$g_tmp/as.log"; g_fail "appstreamcli validate"; }
warnings=$(groff -man -ww -z "$prefix/share/man/man6/zestrons.6" 2>&1)
[ -z "$warnings" ] || g_fail "the manual page: $warnings"
wmclass=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$id.desktop")
[ "$wmclass" = "$id" ] || g_fail "StartupWMClass is '$wmclass'"

echo "== options"
version=$("$prefix/bin/zestrons" --version)
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$prefix/share/metainfo/$id.metainfo.xml")
[ "$version" = "zestrons $release" ] || g_fail "--version says '$version', the metainfo $release"
"$prefix/bin/zestrons" --bogus >"$g_tmp/opt.out" 2>"$g_tmp/opt.err"
status=$?
[ "$status" = 2 ] || g_fail "an unknown option gave status $status, wanted 2"
grep -q -- '--bogus' "$g_tmp/opt.err" && grep -q '^usage: zestrons' "$g_tmp/opt.err" ||
    g_fail "an unknown option: no usage naming it on stderr: $(cat "$g_tmp/opt.err")"
[ -s "$g_tmp/opt.out" ] && g_fail "an unknown option wrote to stdout"
echo "version: $version; unknown option: status $status"

echo "== DESTDIR staging"
stage=$g_tmp/stage
DESTDIR=$stage cmake --install "$g_build" --prefix /opt/zestrons-e2e >/dev/null ||
    g_fail "staged install failed"
[ -x "$stage/opt/zestrons-e2e/bin/zestrons" ] || g_fail "DESTDIR: the program is not staged"
[ -e /opt/zestrons-e2e ] && g_fail "DESTDIR: files were written outside the stage"

echo "== run as an unprivileged user"
g_start_x 1600x900 pattern
# Nobody but root may write to the prefix (the caller neither, when it is not root).
chmod -R a+rX,a-w "$prefix"
trap 'chmod -R u+w "$g_tmp" 2>/dev/null; g_cleanup' EXIT
home=$g_tmp/home
d_user_setup "$home"
before=$(find "$prefix" -printf '%p %s %T@\n' | sort)
"${d_as_user[@]}" "$prefix/bin/zestrons" --windowed >"$g_tmp/run.out" 2>"$g_tmp/run.err" &
g_game=$!
wid=$(g_window)
if [ -z "$wid" ]; then
    cat "$g_tmp/run.err"
    g_fail "no window"
    g_finish
fi
class=$(xprop -id "$wid" WM_CLASS 2>/dev/null)
[[ "$class" == *"\"$id\""* ]] || g_fail "window class: $class"
icon=$(xprop -id "$wid" _NET_WM_ICON 2>/dev/null | head -c 200)
[[ "$icon" == *"64 x 64"* ]] || g_fail "the window has no 64-pixel icon: ${icon:0:60}"

# The logo screen: F11 there switches without leaving the logo.
d_expect_size "$wid" 1024x768 "logo: a window"
xdotool key F11
d_expect_size "$wid" 1600x900 "logo: F11 to full screen"
d_expect_window_letterbox "$wid" 1600 900 logo_full "logo, full screen"
xdotool key F11
d_expect_size "$wid" 1024x768 "logo: F11 back to a window"
g_until 40 g_press_until Return g_title_shown || g_fail "the title did not show"
# The title: Alt+Enter both ways.
xdotool key alt+Return
d_expect_size "$wid" 1600x900 "title: Alt+Enter to full screen"
xdotool key alt+Return
d_expect_size "$wid" 1024x768 "title: Alt+Enter back"
# Play (once the warp message has gone, no frame drops a key) and pause.
g_until 40 g_press_until space g_play_shown || g_fail "no game started"
g_until 30 g_ship_shown || g_fail "the ship did not show after the warp message"
xdotool key F11
d_expect_size "$wid" 1600x900 "play: F11"
d_expect_window_letterbox "$wid" 1600 900 play_full "play, full screen"
xdotool key space
xdotool key F11
d_expect_size "$wid" 1024x768 "pause: F11"
g_until 10 g_pause_shown || g_fail "the pause screen did not show"
xdotool key space
g_until 10 g_play_shown || g_fail "space did not resume the game"
# A resized window keeps the field letterboxed.
xdotool windowsize "$wid" 1500 700
d_expect_size "$wid" 1500x700 "resized"
d_expect_window_letterbox "$wid" 1500 700 resized "window of 1500 x 700"
xdotool key Escape
g_wait_exit 20
[ "$g_status" = 0 ] || { cat "$g_tmp/run.err"; g_fail "Escape: exit status $g_status, wanted 0"; }
score="$home/.local/share/zestrons/hiscore.dat"
[ -n "$(g_le32 "$score")" ] || g_fail "no best score in $score"
after=$(find "$prefix" -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || g_fail "the run changed the prefix: $(diff <(echo "$before") <(echo "$after") | head -5)"
[ -s "$g_tmp/run.err" ] && g_fail "stderr of a clean run: $(head -3 "$g_tmp/run.err")"
echo "run: exit $g_status; best score $(g_le32 "$score") in $score"

echo "== an install without its data folder"
broken=$g_tmp/broken
cp -a "$prefix" "$broken"
chmod -R u+w "$broken"
rm -rf "$broken/share/zestrons/data"
env HOME="$g_tmp/home2" "$broken/bin/zestrons" --windowed >"$g_tmp/b.out" 2>"$g_tmp/b.err" &
g_game=$!
wid=$(g_window)
[ -n "$wid" ] || g_fail "no data folder: no window"
g_to_title
xdotool key Escape
g_wait_exit 20
[ "$g_status" = 0 ] || g_fail "no data folder: exit status $g_status"
n=$(grep -c "zestrons: no data folder.*$broken/share/zestrons/data" "$g_tmp/b.err")
[ "$n" = 1 ] || g_fail "no data folder: $n lines naming where it looked: $(cat "$g_tmp/b.err")"
[ -e "$broken/bin/data" ] && g_fail "no data folder: a data folder was made beside the program"
echo "no data folder: $(head -1 "$g_tmp/b.err")"
g_finish
