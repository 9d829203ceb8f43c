# Installs the Debian packages Zestrons needs, only those that are missing.
# Usage (sourced or run): tools/setup.sh play|package|test|bench
set -euo pipefail

zestrons_packages() {
    local purpose=$1
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    # Building and running the game.
    echo cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev libfreetype-dev \
        libjpeg62-turbo-dev libvorbis-dev \
        libgl-dev libgl1-mesa-dri libglx-mesa0
    # Packages the asset generators and the embedded font come from.
    if [ -f "$root/assets/debian-packages.txt" ]; then
        grep -v '^\s*#' "$root/assets/debian-packages.txt" | tr '\n' ' '
    fi
    # Building the Debian package (tools/package.sh); the tests build and check it too.
    if [ "$purpose" = package ] || [ "$purpose" = test ]; then
        echo git dpkg-dev debhelper lintian
    fi
    if [ "$purpose" = test ]; then
        # The desktop tests: validators, X window properties, Wayland under weston.
        # xfonts-base: SDL's X11 message boxes need a core font, which a bare Xvfb lacks.
        echo desktop-file-utils appstream groff-base weston xfonts-base
    fi
    if [ "$purpose" = test ] || [ "$purpose" = bench ]; then
        echo libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils \
            imagemagick sox mesa-utils fonts-dejavu-core clang libclang-rt-14-dev clang-format
    fi
    # Only the benchmarks: Google Benchmark, SDL2_mixer to compare the mixer with, and
    # heaptrack for the memory list.
    if [ "$purpose" = bench ]; then
        echo libbenchmark-dev libsdl2-mixer-dev heaptrack
    fi
}

zestrons_install() {
    local missing=()
    local pkg
    for pkg in $(zestrons_packages "$1"); do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    zestrons_install "${1:-play}"
fi
