#!/usr/bin/env bash
# Usage: check_no_display.sh PROGRAM unset|x11|wayland
# Starts the program where it can reach no display: none named at all, or an X
# server or Wayland compositor that is not there. It must end with status 1 and
# one line of its own on stderr that says why.
set -euo pipefail
program=$1
kind=$2
work=$(mktemp -d)
chmod 700 "$work"
trap 'rm -rf "$work"' EXIT
hint="a display is needed: run it on a desktop, or under xvfb-run."

display=4200
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
case $kind in
unset)
    settings=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
    expected="QuenwickDEMO: no display found (DISPLAY and WAYLAND_DISPLAY are unset); $hint"
    ;;
x11)
    settings=(-u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb)
    expected="QuenwickDEMO: cannot open a window: could not connect to display :$display; $hint"
    ;;
wayland)
    settings=(-u DISPLAY XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=quenwick-absent QT_QPA_PLATFORM=wayland)
    expected="QuenwickDEMO: cannot open a window: Failed to create wl_display (No such file or directory); $hint"
    ;;
esac

status=0
env "${settings[@]}" timeout 20 "$program" >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?
echo "exit status $status; stderr:"
cat "$work/stderr"
fail() { echo "FAIL: $*"; exit 1; }
[ "$status" -ne 124 ] || fail "the program was still running after 20 s"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ ! -s "$work/stdout" ] || fail "it wrote to stdout: $(cat "$work/stdout")"
[ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$(wc -l <"$work/stderr") lines on stderr, not one"
[ "$(cat "$work/stderr")" = "$expected" ] || fail "the line is not: $expected"
