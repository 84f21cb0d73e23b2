#!/usr/bin/env bash
# Installs what is missing to build and run, builds in Release and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
log=build/start.log
mkdir -p build
echo "Building QuenwickDEMO (Release; the log is $log)..."
if ! { cmake --preset release &&
    cmake --build --preset release --target QuenwickDEMO; } >"$log" 2>&1; then
    cat "$log"
    echo "start: the build failed (log above)" >&2
    exit 1
fi
exec build/release/QuenwickDEMO "$@"
