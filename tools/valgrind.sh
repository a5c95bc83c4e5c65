#!/usr/bin/env bash
# Runs the unit tests of the readers and the transforms under Valgrind's Memcheck, which sees what
# the sanitizers do not: reads of memory that was allocated but never written. Any error or leak
# fails the script.
#
# The optimised build is the one checked, because it is the code that ships (the vectorised row
# paths included) and ./test has just built it; it also runs about five times faster under
# Valgrind than the debug build. For line numbers in a report: VALGRIND_PRESET=debug tools/valgrind.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

preset="${VALGRIND_PRESET:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target pixels_tests desktop_tests formfile_tests transforms_tests

failed=0
for test in pixels/pixels_tests desktop/desktop_tests formfile/formfile_tests transforms/transforms_tests; do
  name=$(basename "$test")
  log="build/$preset/valgrind-$name.log"
  start=$SECONDS
  status=0
  valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --suppressions=tools/valgrind.supp \
    --log-file="$log" "build/$preset/tests/$test" --gtest_brief=1 || status=$?
  errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)
  echo "$name: ${errors:-?} Memcheck errors, exit $status, $((SECONDS - start)) s"
  if [ "$status" -ne 0 ]; then
    cat "$log"
    failed=1
  fi
done
exit "$failed"
