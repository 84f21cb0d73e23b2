#!/usr/bin/env bash
# Installs what is missing, builds the program and the benchmarks in Release and
# runs each benchmark on its own virtual X server, printing their tables one
# after the other. The figures are for reading: a missed target fails nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Quenwick DEMO benchmarks, $(date '+%Y-%m-%d %H:%M %Z'); $(nproc) CPUs, ${cpu:-unknown CPU}," \
    "Linux $(uname -r); load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
# A runtime directory of their own, as a desktop session gives; and without the
# offscreen platform's line for each fixed-size window it shows, which says
# nothing about the figures.
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
for name in startup demo_timeline link_probe; do
    echo
    xvfb-run -a -s "-screen 0 1024x768x24" "build/benchmarks/bench/$name/bench_$name" 2>&1 |
        { grep -v '^This plugin does not support propagateSizeHints()$' || true; }
done
