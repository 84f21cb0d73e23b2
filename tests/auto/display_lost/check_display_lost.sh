#!/usr/bin/env bash
# Usage: check_display_lost.sh PROGRAM x11|wayland
# Starts the program, waits for its notice, then takes its display server away:
# the program must end with status 1 and one line on stderr saying what happened.
# On Wayland it runs under run_under_weston.sh, which gives WESTON_PID.
set -euo pipefail
program=$1
kind=$2
work=$(mktemp -d)
chmod 700 "$work"
server_pid=
pid=
x_server_pid=
cleanup() {
    for leftover in $pid $x_server_pid; do
        kill "$leftover" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- the program's stderr:"; cat "$work/stderr"; exit 1; }

# Waits up to 20 s for a condition given as a command.
wait_for() {
    for _ in $(seq 400); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}
# The trace shows the notice's window get its title, then its first picture. Qt
# sets up its graphics between the two; cut off in the middle of that, it says
# so in a line of its own before the one that matters here.
notice_drawn() { sed -n '/set_title("Quenwick DEMO")/,$p' "$work/stderr" | grep -q 'attach(wl_buffer'; }
exited() { ! kill -0 "$pid" 2>/dev/null; }

case $kind in
x11)
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
    x_server_pid=$!
    server_pid=$x_server_pid
    wait_for test -s "$work/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
    export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
    "$program" 2>"$work/stderr" &
    pid=$!
    timeout 20 xdotool search --sync --onlyvisible --name '^Quenwick DEMO$' >/dev/null || fail "no notice"
    ;;
wayland)
    # The protocol trace shows when the notice's window has its title.
    WAYLAND_DEBUG=client "$program" 2>"$work/stderr" &
    pid=$!
    wait_for notice_drawn || fail "no notice"
    server_pid=$WESTON_PID
    ;;
esac

echo "notice shown; stopping the display server"
kill "$server_pid"
wait_for exited || fail "the program was still running 20 s after its display server went away"
status=0
wait "$pid" || status=$?
pid=
# Without the protocol trace's time-stamped lines.
grep -Ev '^\[ *[0-9]+\.[0-9]+\]' "$work/stderr" >"$work/messages" || true
echo "exit status $status; stderr without the protocol trace:"
cat "$work/messages"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ "$(wc -l <"$work/messages")" -eq 1 ] || fail "not one line"
# The program's own line, not Qt's report of the same thing.
grep -qE '^QuenwickDEMO: .*(X11|Wayland)' "$work/messages" ||
    fail "the line is not the program's own (QuenwickDEMO: ...) naming the display server"
