#!/usr/bin/env bash
# Builds the web version and times it against the page a web developer would write by hand, in
# headless Chromium: at ratio 2, on Slow 3G, on a throttled phone, and Lighthouse against
# tools/serve.py and against nginx with docs/nginx.conf (tools/bench-web/bench.mjs, with the page's
# test's harness and packages).
# Arguments go to bench.mjs: --rounds N, --clicks N, --slow-rounds N, --presses N,
# --lighthouse-runs N, --no-lighthouse, --compare OTHER_SITE, --json OUT, --docs (writes the
# figures into docs/web.md).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${BROWSER_TEST_PACKAGES[@]}" "${BENCH_WEB_PACKAGES[@]}"
cmake --preset web >/dev/null
cmake --build --preset web --target mirror-gray-web print_program_table
(cd tests/e2e/web && npm ci --no-audit --no-fund --ignore-scripts --prefer-offline >/dev/null)
node tools/bench-web/bench.mjs build/web/site build/web/tests/print_program_table.js "$@"
