#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, and
# any named on the command line; only those missing, so it is safe to run again.
# Uses sudo when not root.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-serialport-dev qt6-qpa-plugins qt6-wayland
    # The window's face (Arial's metrics), the lists' fixed-pitch fallback, and
    # FreeSans for the link log's symbols of control codes (U+2400-U+2421).
    fonts-liberation2 fonts-dejavu-core fonts-freefont-ttf
    # Tests: a real X server for the end-to-end test, and what drives it; a
    # headless Wayland compositor for the window tests' second run.
    xvfb xauth xdotool python3 weston
    # Tests: the accessibility test's session bus, accessibility bus and its Python
    # bindings, and qt6ct, a platform theme that sets fonts of its own.
    dbus-bin dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi qt6ct
    # Benchmarks: the start-up benchmark watches the X server through libxcb.
    libxcb1-dev
    # Packaging checks: the package's own, and an install into a fresh Debian root.
    dpkg-dev file desktop-file-utils binutils-mingw-w64-x86-64 lintian appstream man-db
    debootstrap debian-archive-keyring
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
