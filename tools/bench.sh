#!/usr/bin/env bash
# Builds the optimised benchmark with the OpenCV and Qt peers and prints the table of the medians
# of per-round ratios to Memcpy; extra arguments go to tools/bench-table.py (e.g. --save run.json).
# One core is used, so that the ratios of one run compare like with like: BENCH_CORE, or else the
# last core this script may run on (so `taskset -c 12-14 tools/bench.sh` measures on core 14).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release --target transforms_bench
core="${BENCH_CORE:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}"
# The ratios depend on the processor, above all on how much of a picture its caches hold.
model="$(lscpu | sed -n 's/^Model name: *//p')"
family="$(lscpu | sed -n 's/^CPU family: *//p')"
number="$(lscpu | sed -n 's/^Model: *//p')"
caches="$(lscpu --caches=NAME,ONE-SIZE,WAYS | awk 'NR > 1 { printf "%s%s %s (%s-way)", sep, $1, $2, $3; sep = ", " }')"
echo "Processor: ${model} (family ${family}, model ${number}); caches, one of each: ${caches}; measured on core ${core}."
exec taskset -c "${core}" python3 tools/bench-table.py "$@"
