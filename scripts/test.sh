#!/usr/bin/env bash
# Installs what is missing, builds and runs the test suite.
#   scripts/test.sh            Release build
#   scripts/test.sh asan       AddressSanitizer and UndefinedBehaviorSanitizer build
#   scripts/test.sh package    the Debian package installed into a fresh Debian 12
#                              root (downloads about 110 MB; as root only)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-release}
case $mode in
release | asan) preset=$mode selection=(-LE '^install$') groups=(test) ;;
package) preset=release selection=(-L '^install$') groups=(test package) ;;
*) echo "usage: scripts/test.sh [release|asan|package]" >&2 && exit 2 ;;
esac
scripts/setup.sh "${groups[@]}"
cmake --preset "$preset" ${CI:+-DCMAKE_COMPILE_WARNING_AS_ERROR=ON} >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" "${selection[@]}"
