#!/usr/bin/env bash
# Usage: setup.sh [--only] [GROUP...] [PACKAGE...]
# Installs the Debian 12 packages that building and running the program need
# (not with --only), those of each GROUP named, and any PACKAGE named; only those
# missing, so it is safe to run again. Uses sudo when not root. Groups:
#   test      the test tools, the package checks among them
#   package   the package's install into a fresh Debian root
#   bench     the benchmarks
set -euo pipefail

packages=()
only=false
[ "${1:-}" = --only ] && only=true && shift
# Building, and what the program loads at run time.
$only || packages+=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-qpa-plugins qt6-wayland
    # The window's face (Arial's metrics), the lists' fixed-pitch fallback, and
    # FreeSans for the link log's symbols of control codes (U+2400-U+2421).
    fonts-liberation2 fonts-dejavu-core fonts-freefont-ttf
)
for group in "$@"; do
    case $group in
    test)
        # A real X server for the end-to-end tests, and what drives them; a
        # headless Wayland compositor for the window tests' second run.
        packages+=(xvfb xauth xdotool python3 weston)
        # The resource compiler that checks the Windows resource script here,
        # and what a distribution checks a package with.
        packages+=(binutils-mingw-w64-x86-64 dpkg-dev file desktop-file-utils lintian appstream man-db)
        # Qt Serial Port, which the program uses on Windows: its port is built and tried here too.
        packages+=(qt6-serialport-dev)
        # The accessibility test's session bus, accessibility bus and its Python
        # bindings, and qt6ct, a platform theme that sets fonts of its own.
        packages+=(dbus-bin dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi qt6ct)
        ;;
    package) packages+=(debootstrap debian-archive-keyring) ;;
    bench)
        # The start-up benchmark watches the X server through libxcb.
        packages+=(xvfb xauth libxcb1-dev)
        ;;
    *) packages+=("$group") ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: $(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${as_root[@]}" apt-get update -q &&
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
    >"$log" 2>&1; then
    cat "$log"
    echo "setup: apt-get could not install the packages above" >&2
    exit 1
fi
