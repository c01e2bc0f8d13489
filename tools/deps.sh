#!/bin/bash
# Installs the Debian packages Venalis needs that are missing on this machine.
#   tools/deps.sh build   what building and running the program needs
#   tools/deps.sh test    that, plus what the test suite needs (X server, window manager,
#                         xdotool, xclip, LibreOffice for the template check, clang for
#                         the fuzzers, and Debian's packaging tools and validators for the
#                         package checks)
set -euo pipefail

build_packages=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libjpeg62-turbo-dev
    qt6-qpa-plugins qt6-image-formats-plugins libqt6svg6
    fonts-dejavu-core
)
test_packages=(
    xvfb xauth openbox xdotool x11-utils xclip imagemagick libjpeg-turbo-progs
    libreoffice-calc-nogui
    clang libclang-rt-14-dev
    dpkg-dev file fakeroot lintian desktop-file-utils appstream shared-mime-info libglib2.0-bin
)

case "${1:-build}" in
build) wanted=("${build_packages[@]}") ;;
test) wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
*) echo "usage: $0 build|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "Missing packages: ${missing[*]}; run this as root or install sudo." >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
