#!/usr/bin/env bash
# Usage: run_end_to_end.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run xdotool python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
exec xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" "$here/drive_program.sh" "$1"
