#!/usr/bin/env bash
# The Debian package round trip: tools/package.sh builds the .deb (lintian without errors),
# apt-get installs it, an unprivileged user starts the installed game under Xvfb and quits
# with Escape (status 0, the best score in that user's home), and the package is purged,
# also when a check fails. Needs root for apt-get (skipped otherwise: status 77).
# Usage: desktop_deb.sh BUILD_DIR
source "$(dirname "$0")/game_common.bash" "$1"
source "$(dirname "$0")/desktop_common.bash"
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' zestrons 2>/dev/null | grep -q 'install ok installed'; then
    echo "FAIL: a zestrons package is installed already; this test would purge it"
    exit 1
fi
installed=
purge() {
    if [ -n "$installed" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zestrons >/dev/null 2>&1
        installed=
    fi
}
trap 'purge; g_cleanup' EXIT

echo "== build"
bash "$root/tools/package.sh" "$g_tmp/pkg" >"$g_tmp/package.log" 2>&1 ||
    { tail -30 "$g_tmp/package.log"; g_fail "tools/package.sh failed"; g_finish; }
deb=$(ls "$g_tmp"/pkg/zestrons_*.deb)
grep -E '^E: ' "$g_tmp/package.log" && g_fail "lintian reports errors"
echo "built $(basename "$deb"); lintian: $(grep -c '^[WI]: ' "$g_tmp/package.log") warning/info line(s)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libpng16 libfreetype; do
    [[ "$depends" == *"$lib"* ]] || g_fail "Depends lacks $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/games/zestrons ./usr/share/zestrons/data/title.wav \
    ./usr/share/applications/io.github.zestrons.Zestrons.desktop \
    ./usr/share/icons/hicolor/16x16/apps/io.github.zestrons.Zestrons.png \
    ./usr/share/metainfo/io.github.zestrons.Zestrons.metainfo.xml \
    ./usr/share/man/man6/zestrons.6.gz ./usr/share/doc/zestrons/copyright; do
    grep -q " $f\$" <<<"$contents" || g_fail "the package lacks $f"
done

echo "== install"
chmod 755 "$g_tmp" "$g_tmp/pkg"
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$g_tmp/apt.log" 2>&1 ||
    { tail -20 "$g_tmp/apt.log"; g_fail "apt-get install failed"; g_finish; }
[ "$(/usr/games/zestrons --version)" = "zestrons $(dpkg-deb -f "$deb" Version)" ] ||
    g_fail "--version does not give the package's version"

echo "== run as an unprivileged user"
g_start_x 1024x768 pattern
home=$g_tmp/home
d_user_setup "$home"
"${d_as_user[@]}" /usr/games/zestrons >"$g_tmp/run.out" 2>"$g_tmp/run.err" &
g_game=$!
wid=$(g_window)
[ -n "$wid" ] || { cat "$g_tmp/run.err"; g_fail "no window"; g_finish; }
g_to_title
xdotool key Escape
g_wait_exit 20
[ "$g_status" = 0 ] || { cat "$g_tmp/run.err"; g_fail "Escape: exit status $g_status"; }
[ -n "$(g_le32 "$home/.local/share/zestrons/hiscore.dat")" ] ||
    g_fail "no best score in the user's home"
[ -e /usr/share/zestrons/data/hiscore.dat ] && g_fail "the game wrote into /usr/share/zestrons"
echo "run: exit $g_status"

echo "== purge"
purge
[ -e /usr/games/zestrons ] && g_fail "/usr/games/zestrons is left after the purge"
[ -e /usr/share/zestrons ] && g_fail "/usr/share/zestrons is left after the purge"
g_finish
