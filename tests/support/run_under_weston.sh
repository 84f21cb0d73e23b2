#!/usr/bin/env bash
# Usage: run_under_weston.sh QT_PLUGIN_DIR COMMAND [ARG...]
# Runs COMMAND on Qt's Wayland platform plugin, as a client of a headless Weston
# compositor of its own, started here and stopped when COMMAND ends. COMMAND
# finds the compositor's process id in WESTON_PID. Skips (77) only where Weston
# or Qt's Wayland plugin is not installed; a compositor that fails to start fails.
set -euo pipefail
plugins=$1
shift
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
compgen -G "$plugins/platforms/libqwayland-*.so" >/dev/null ||
    { echo "SKIP: Qt's Wayland platform plugin is not installed (in $plugins/platforms)"; exit 77; }

# Wayland sockets live in a runtime directory only the user may enter.
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=wayland-quenwick
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --width=1024 --height=768 \
    >"$runtime/weston.log" 2>&1 </dev/null &
weston_pid=$!
stop_weston() {
    kill "$weston_pid" 2>/dev/null || true # a test may have stopped it already
    wait "$weston_pid" 2>/dev/null || true
    rm -rf "$runtime"
}
trap stop_weston EXIT

for _ in $(seq 200); do
    [ -S "$runtime/$socket" ] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        echo "FAIL: weston did not start:"
        cat "$runtime/weston.log"
        exit 1
    fi
    sleep 0.05
done
[ -S "$runtime/$socket" ] || { echo "FAIL: weston made no socket in 10 s"; cat "$runtime/weston.log"; exit 1; }

status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WESTON_PID="$weston_pid" \
    "$@" || status=$?
exit "$status"
