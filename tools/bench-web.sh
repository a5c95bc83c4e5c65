#!/usr/bin/env bash
# Builds the web version and times it against the page a web developer would write by hand, in
# headless Chromium, then runs Lighthouse on it as ./serve serves it (tools/bench-web/bench.mjs,
# with the page's test's harness and packages).
# Arguments go to bench.mjs: --rounds N, --clicks N, --presses N, --compare OTHER_SITE,
# --no-lighthouse.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${BROWSER_TEST_PACKAGES[@]}"
cmake --preset web >/dev/null
cmake --build --preset web --target mirror-gray-web print_program_table
(cd tests/e2e/web && npm ci --no-audit --no-fund --ignore-scripts --prefer-offline >/dev/null)
node tools/bench-web/bench.mjs build/web/site build/web/tests/print_program_table.js --serve ./serve "$@"
