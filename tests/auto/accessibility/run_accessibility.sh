#!/usr/bin/env bash
# Usage: run_accessibility.sh PROGRAM
# Runs check_accessibility.py in a private mount namespace, where the first
# serial port is /dev/null and the lock directory a scratch one, under Xvfb
# with a session bus of its own (which starts the accessibility bus on demand).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1

skip() { echo "SKIP: $*"; exit 77; }
for tool in xvfb-run xdotool dbus-run-session unshare mount; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# Debian's Python, which the Atspi bindings are installed for.
python=/usr/bin/python3
[ -x "$python" ] || skip "$python is not installed"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null ||
    skip "the Atspi bindings (gir1.2-atspi-2.0, python3-gi) are not installed"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
ls /usr/lib/*/qt6/plugins/platformthemes/libqt6ct.so >/dev/null 2>&1 || skip "qt6ct is not installed"
unshare -m true 2>/dev/null || skip "cannot make a private mount namespace here (it needs root, outside a chroot)"

# The machine's /dev/ttyS0 may be its console: inside the namespace the program
# finds /dev/null there, and any lock file it writes goes to a scratch directory.
exec unshare -m --propagation private -- bash -c '
    set -euo pipefail
    if [ -e /dev/ttyS0 ]; then
        mount --bind /dev/null /dev/ttyS0
        [ "$(stat -L -c %t:%T /dev/ttyS0)" = "1:3" ] || { echo "FAIL: /dev/ttyS0 is not /dev/null"; exit 1; }
    fi
    [ -d /run/lock ] && mount -t tmpfs tmpfs /run/lock
    exec xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
        dbus-run-session -- "$0" -W ignore::DeprecationWarning "$1/check_accessibility.py" "$2"
' "$python" "$here" "$program"
