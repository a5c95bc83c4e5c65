#!/usr/bin/env bash
# Makes docs/screenshot-web.png: the page in headless Chromium after a click on "대각대칭", taken
# by the end-to-end test of the page itself, and stamped with the window's table.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${BROWSER_TEST_PACKAGES[@]}"
cmake --preset web >/dev/null
cmake --build --preset web
(cd tests/e2e/web && npm ci --no-audit --no-fund --ignore-scripts --prefer-offline)
mkdir -p docs
node tests/e2e/web/web_e2e.mjs build/web/site build/web/site-test \
  build/web/tests/print_program_table.js --browser chromium --scenario pixels \
  --screenshot docs/screenshot-web.png
node build/web/tests/print_program_table.js | python3 tools/screenshot_stamp.py docs/screenshot-web.png
