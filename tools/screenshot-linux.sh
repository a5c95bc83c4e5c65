#!/usr/bin/env bash
# Makes docs/screenshot-linux.png: the Linux program under a virtual display after a click on
# "대각대칭", taken by the end-to-end test itself, and stamped with the window's table.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release --target mirror-gray print_program_table
mkdir -p docs
python3 tests/e2e/window_e2e.py build/release/app/mirror-gray build/release/tests/print_program_table \
  --screenshot docs/screenshot-linux.png
build/release/tests/print_program_table | python3 tools/screenshot_stamp.py docs/screenshot-linux.png
