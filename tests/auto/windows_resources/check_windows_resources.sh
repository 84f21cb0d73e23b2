#!/usr/bin/env bash
# Usage: check_windows_resources.sh WINDRES RC_FILE
set -euo pipefail
windres=$1
rc=$2
[ -x "$windres" ] || { echo "SKIP: no MinGW resource compiler"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$windres" --preprocessor=cpp -i "$rc" -O res -o "$work/quenwick.res"
# Decompiled, the resources read back as the compiler understood them.
"$windres" -i "$work/quenwick.res" -O rc -o "$work/decompiled.rc"

failed=0
for expected in 'RT_GROUP_ICON' 'FILEVERSION 0, 1, 0, 2' 'PRODUCTVERSION 0, 1, 0, 2' \
    'VALUE "FileVersion", "0.01.0002"' 'VALUE "ProductVersion", "0.01.0002"' \
    'VALUE "InternalName", "QuenwickDEMO"' 'VALUE "ProductName", "Quenwick"'; do
    if ! grep -qF "$expected" "$work/decompiled.rc"; then
        echo "FAIL: the compiled resources lack: $expected"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "PASS: icon and version resource compile"
exit "$failed"
