#!/usr/bin/env bash
# Usage: build_package.sh BUILD_DIR OUT_DIR
# Makes the Debian package of the program already built in BUILD_DIR; OUT_DIR
# then holds that one .deb.
set -euo pipefail
build=$1
out=$2
command -v dpkg-shlibdeps >/dev/null || { echo "SKIP: dpkg-shlibdeps is not installed"; exit 77; }
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
echo "built $(basename "$out"/*.deb)"
dpkg-deb --field "$out"/*.deb Package Version Section Depends
