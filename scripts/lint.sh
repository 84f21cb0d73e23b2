#!/usr/bin/env bash
# Fails on code that clang-format would change or that clang-tidy flags.
set -euo pipefail
cd "$(dirname "$0")/.."
# Listed with find rather than git: a fresh machine or an unpacked source tree has no git.
sources() { find "$@" -name '*.cpp' -o -name '*.h' | sort; }
# The format first: it needs nothing else and takes seconds.
scripts/setup.sh --only clang-format
sources app demo link platform tests bench | xargs clang-format --dry-run --Werror
# The program's own sources; tests and benchmarks are held to the format only.
# With the test tools installed, so that the ports built only where those are
# (Qt Serial Port's) are configured, and so checked, too.
scripts/setup.sh test clang-tidy
cmake --preset release >/dev/null
# clang-tidy counts the warnings it found in system headers and did not show: noise.
sources app demo link platform | grep '\.cpp$' | xargs -P "$(nproc)" -n 4 clang-tidy -p build/release --quiet 2>&1 |
    { grep -Ev '^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$' || true; }
echo "lint: clean"
