#!/usr/bin/env bash
# Fails on code that clang-format would change or that clang-tidy flags.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang-format clang-tidy
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
# The program's own sources; tests and benchmarks are held to the format only.
cmake --preset release >/dev/null
git ls-files 'app/*.cpp' 'demo/*.cpp' 'link/*.cpp' 'platform/*.cpp' |
    xargs -P "$(nproc)" -n 4 clang-tidy -p build/release --quiet
echo "lint: clean"
