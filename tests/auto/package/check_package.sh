#!/usr/bin/env bash
# Usage: check_package.sh DEB_DIR RUN_END_TO_END
# What a distribution checks before it takes a package: lintian, the AppStream
# metainfo with its desktop entry, the manual page and the changelog; then the
# unpacked program starts as the end-to-end test starts it.
set -euo pipefail
deb=$(ls "$1"/*.deb)
run_end_to_end=$2
for tool in lintian appstreamcli desktop-file-validate man dpkg-parsechangelog; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"

failed=0
fail() { echo "FAIL: $*"; failed=1; }

echo "lintian (errors and warnings fail; notes shown):"
lintian --display-info --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

for file in usr/bin/QuenwickDEMO usr/share/applications/quenwick-demo.desktop \
    usr/share/icons/hicolor/32x32/apps/quenwick-demo.png usr/share/metainfo/com.example.quenwick.metainfo.xml \
    usr/share/man/man1/QuenwickDEMO.1.gz usr/share/doc/quenwick-demo/copyright \
    usr/share/doc/quenwick-demo/changelog.Debian.gz; do
    [ -f "$work/root/$file" ] || fail "the package lacks /$file"
done

desktop-file-validate "$work/root/usr/share/applications/quenwick-demo.desktop" || fail "the desktop entry is invalid"
# The whole tree, so that the metainfo's launchable is checked against the desktop entry.
appstreamcli validate-tree --no-net "$work/root" || fail "the AppStream metainfo does not validate"

# The check lintian makes, with every warning of groff and man shown.
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$work/root/usr/share/man/man1/QuenwickDEMO.1.gz" 2>&1 >/dev/null) || fail "man cannot format the manual page"
[ -z "$man_warnings" ] || fail "the manual page has warnings: $man_warnings"

package_version=$(dpkg-deb --field "$deb" Version)
zcat "$work/root/usr/share/doc/quenwick-demo/changelog.Debian.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changelog_version" = "$package_version" ] ||
    fail "the changelog's latest entry is $changelog_version but the package is $package_version: add an entry to packaging/changelog"

# The libraries come from the program's own links (shlibdeps), not from a list kept by hand.
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' || fail "no dependency on Qt Widgets"
[ "$failed" -eq 0 ] || exit 1

echo "starting the unpacked program"
"$run_end_to_end" "$work/root/usr/bin/QuenwickDEMO"
