#!/usr/bin/env bash
# Builds the fuzz preset and fuzzes each reader of the program's outside data, and the program as
# a whole, for a bounded time, all at once. Each target first runs once over every committed seed,
# then fuzzes a copy of its own seeds in build/fuzz/work/, so that the committed corpus stays as it
# is. Whatever makes a
# target fail is left in build/fuzz/crashes/<target>/ and fails the script.
#
# Usage: tools/fuzz.sh            (FUZZ_SECONDS=60 per target by default)
#        FUZZ_SECONDS=600 tools/fuzz.sh
# A kept input replays with: build/fuzz/fuzz/<target> build/fuzz/crashes/<target>/<file>
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
# clang's libFuzzer and sanitizer runtimes, libstdc++'s headers, which clang uses, and Qt's, for
# the appearance code that fuzz_program runs.
ensure_packages cmake ninja-build g++ "${FUZZ_PACKAGES[@]}"

seconds="${FUZZ_SECONDS:-60}"
out=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

rm -rf "$out/work" "$out/crashes"
mkdir -p "$out/work" "$out/crashes"
seeds=(fuzz/corpus/*/*)
export UBSAN_OPTIONS="print_stacktrace=1"

# seeds_of TARGET: the committed seeds a target starts from, its own folder's; the program starts
# from the loader's and from its own definition.
seeds_of() {
  case "$1" in
    fuzz_program) echo fuzz/corpus/fuzz_form_load/* app/resources/Unit1.form ;;
    *) echo "fuzz/corpus/$1"/* ;;
  esac
}

# fuzz_one TARGET MAX_LEN [OPTION...]: writes TARGET's one-line summary to its work folder.
fuzz_one() {
  local target="$1" max_len="$2"
  shift 2
  local binary="$out/fuzz/$target" work="$out/work/$target" crashes="$out/crashes/$target/"
  local common=(-timeout=10 -rss_limit_mb=2048 "-artifact_prefix=$crashes")
  mkdir -p "$work/corpus" "$crashes"
  local seed
  # One at a time: the program's own definition is in the loader's seeds too, under its name.
  for seed in $(seeds_of "$target"); do
    cp "$seed" "$work/corpus/"
  done

  # Every seed of every target, not just its own: each reader must cope with the others' data too.
  if ! "$binary" "${common[@]}" "${seeds[@]}" >"$work/replay.log" 2>&1; then
    # libFuzzer keeps no copy of an input it was given as a file; the last one it ran failed.
    seed=$(sed -n 's/^Running: //p' "$work/replay.log" | tail -n 1)
    [ -n "$seed" ] && cp "$seed" "$crashes"
    echo "$target: FAILED on the committed seed $seed, see $work/replay.log" >"$work/result"
    return 1
  fi

  local status=0
  "$binary" "${common[@]}" "-max_len=$max_len" "-max_total_time=$seconds" -print_final_stats=1 \
    "$@" "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?
  local executions files kilobytes verdict
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
  files=$(find "$work/corpus" -type f | wc -l)
  kilobytes=$(( $(du -sb "$work/corpus" | cut -f1) / 1024 ))
  if [ "$status" -eq 0 ]; then
    verdict="ok"
  else
    verdict="FAILED (exit $status): $(ls "$crashes" | sed "s|^|$crashes|" | tr '\n' ' ')see $work/fuzz.log"
  fi
  printf '%s: %s executions, corpus %s files (%s KiB), %s\n' "$target" "${executions:-?}" \
    "$files" "$kilobytes" "$verdict" >"$work/result"
  return "$status"
}

echo "== fuzzing each target for $seconds s"
# The real picture is 394 KB; definitions are a few KB, so longer texts only slow the search.
fuzz_one fuzz_bmp 400000 &
bmp=$!
fuzz_one fuzz_form_text 16384 -dict=fuzz/form.dict &
form_text=$!
fuzz_one fuzz_form_load 16384 -dict=fuzz/form.dict &
form_load=$!
fuzz_one fuzz_program 16384 -dict=fuzz/form.dict &
program=$!

failed=0
for pid in "$bmp" "$form_text" "$form_load" "$program"; do
  wait "$pid" || failed=1
done
for target in fuzz_bmp fuzz_form_text fuzz_form_load fuzz_program; do
  cat "$out/work/$target/result"
done
if [ "$failed" -ne 0 ]; then
  for log in "$out"/work/*/fuzz.log "$out"/work/*/replay.log; do
    [ -f "$log" ] && grep -E -m 20 '^(==[0-9]+==ERROR|SUMMARY|broken:)|runtime error' "$log" |
      sed "s|^|$log: |" || true
  done
  exit 1
fi
