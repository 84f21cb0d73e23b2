#!/usr/bin/env bash
# Installs what is missing, builds the program and the benchmarks in Release and
# runs every benchmark on its own virtual X server, printing their tables one
# after the other. The figures are for reading: a missed target fails nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir=build/benchmarks
cmake --preset bench >/dev/null
mkdir -p "$build_dir/logs"

# bench/<name> builds bench_<name>. The start-up comparison comes first, then
# the others; those expected but not written or not building yet are skipped
# with a note, and the rest still run.
names=(startup demo_timeline link_probe)
for dir in bench/*/; do
    name=$(basename "$dir")
    [[ " ${names[*]} " == *" $name "* ]] || names+=("$name")
done
benchmarks=()
notes=()
for name in "${names[@]}"; do
    target=bench_$name
    if [ ! -f "bench/$name/CMakeLists.txt" ]; then
        notes+=("$target: skipped, bench/$name is not written yet")
    elif cmake --build --preset bench --target "$target" >"$build_dir/logs/$target.build.log" 2>&1; then
        benchmarks+=("$target:$build_dir/bench/$name/$target")
    else
        notes+=("$target: skipped, it does not build (see $build_dir/logs/$target.build.log)")
    fi
done

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Quenwick DEMO benchmarks, $(date '+%Y-%m-%d %H:%M %Z'); $(nproc) CPUs, ${cpu:-unknown CPU}," \
    "Linux $(uname -r); load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
for note in ${notes[@]+"${notes[@]}"}; do
    echo "$note"
done
for benchmark in ${benchmarks[@]+"${benchmarks[@]}"}; do
    echo
    status=0
    xvfb-run -a -s "-screen 0 1024x768x24" "${benchmark#*:}" || status=$?
    [ "$status" -eq 0 ] || echo "${benchmark%%:*}: ended with status $status, its figures are incomplete"
done
