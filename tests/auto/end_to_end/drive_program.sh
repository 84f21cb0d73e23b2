#!/usr/bin/env bash
# Runs inside the X server that run_end_to_end.sh started.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null || true; exit 1; }

"$program" &
pid=$!

notice=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quenwick DEMO$' | head -n 1) ||
    fail "the start-up notice did not appear"
echo "notice shown (window $notice)"
xdotool search --onlyvisible --name '^Quenwick \(TI-89\) DEMO$' >/dev/null &&
    fail "the main window was shown before the notice was answered"

xdotool windowfocus --sync "$notice" key Return
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quenwick \(TI-89\) DEMO$' | head -n 1) ||
    fail "the main window did not appear after OK"
echo "main window shown (window $main)"

python3 "$here/close_window.py" "$main"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program was still running 10 s after its window was closed"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the program exited with status $status"
echo "closed with the close box: exit status 0"

# A logout, kill or Ctrl+C ends the program as closing its window does, with status 0.
for signal in TERM INT HUP; do
    "$program" &
    pid=$!
    timeout 20 xdotool search --sync --onlyvisible --name '^Quenwick DEMO$' >/dev/null ||
        fail "the start-up notice did not appear"
    kill -s "$signal" "$pid"
    status=0
    timeout 10 tail --pid="$pid" -f /dev/null || fail "the program was still running 10 s after SIG$signal"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "SIG$signal: the program exited with status $status"
    echo "SIG$signal during the notice: exit status 0"
done
