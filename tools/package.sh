#!/usr/bin/env bash
# Builds the Debian package of Zestrons (debhelper, from debian/) in a scratch copy of the
# source tree and puts the .deb into the output folder, then runs lintian on it.
# Usage: tools/package.sh [output dir]      (default: build/package)
# Needs the packages of `tools/setup.sh package` (installed on the way when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build/package}" && cd "${1:-$root/build/package}" && pwd)
bash "$root/tools/setup.sh" package

version=$(sed -n 's/^project(zestrons VERSION \([^ ]*\) .*/\1/p' "$root/CMakeLists.txt")
changelog=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
if [ "$version" != "$changelog" ]; then
    echo "zestrons: the version in CMakeLists.txt ($version) differs from debian/changelog" \
        "($changelog): add a changelog entry" >&2
    exit 1
fi

work=$(mktemp -d /tmp/zestrons-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
src=$work/zestrons-$version
mkdir -p "$src"
# The tracked files and new ones not ignored, as they are in the working tree.
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$src"

jobs=$(nproc)
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs nocheck" \
    dpkg-buildpackage -b -us -uc >"$work/build.log" 2>&1) || {
    tail -40 "$work/build.log" >&2
    echo "zestrons: the package build failed (log above)" >&2
    exit 1
}
rm -f "$out"/zestrons_*.deb
cp "$work"/zestrons_*.deb "$out/"
deb=$(ls "$out"/zestrons_*.deb)
echo "built $deb"
lintian --fail-on error "$deb"
