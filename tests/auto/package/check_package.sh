#!/usr/bin/env bash
# Usage: check_package.sh BUILD_DIR RUN_END_TO_END
set -euo pipefail
build=$1
run_end_to_end=$2
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/*.deb)
echo "built $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Depends
dpkg-deb -x "$deb" "$work/root"

failed=0
for file in usr/bin/QuenwickDEMO usr/share/applications/quenwick-demo.desktop \
    usr/share/icons/hicolor/32x32/apps/quenwick-demo.png; do
    [ -f "$work/root/$file" ] || { echo "FAIL: the package lacks /$file"; failed=1; }
done
desktop-file-validate "$work/root/usr/share/applications/quenwick-demo.desktop" || failed=1
dpkg-deb --field "$deb" Depends | grep -q 'libqt6serialport6' || { echo "FAIL: no dependency on Qt Serial Port"; failed=1; }
dpkg-deb --field "$deb" Depends | grep -q 'fonts-freefont-ttf' ||
    { echo "FAIL: no dependency on the font that draws the link log's control symbols"; failed=1; }
[ "$failed" -eq 0 ] || exit 1

echo "starting the unpacked program"
"$run_end_to_end" "$work/root/usr/bin/QuenwickDEMO"
