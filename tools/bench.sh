#!/usr/bin/env bash
# Builds the optimised benchmark with the OpenCV and Qt peers and prints the table of the medians
# of per-round ratios to Memcpy; extra arguments go to tools/bench-table.py (e.g. --save run.json).
# One core is used, so that the ratios of one run compare like with like.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release --target transforms_bench
exec taskset -c "$(($(nproc) - 1))" python3 tools/bench-table.py "$@"
