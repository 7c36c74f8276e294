#!/usr/bin/env bash
# Builds the libFuzzer programs with clang, ASan and UBSan in their own build folder and runs
# each for DURATION seconds, one after another, from the seed corpus in fuzz/corpus/.
#   fuzz/run-fuzzers.sh DURATION [TARGET...]
# New inputs go to BUILD/fuzz-corpus/TARGET (the repository's corpus is only read); a finding
# is written as BUILD/fuzz-findings/TARGET/crash-... and ends the script with status 1. Make
# each finding a file of fuzz/regressions/TARGET/ and a test of its own.
# Environment: FUZZ_BUILD_DIR, the build folder (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${1:?usage: fuzz/run-fuzzers.sh DURATION [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(test_data type_curves answer_line answer_fields program console_programs table description unconfit_file quantity date_time workbook)
build=${FUZZ_BUILD_DIR:-build-fuzz}
root=$PWD

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target $(printf 'fuzz-%s ' "${targets[@]}")

status=0
for target in "${targets[@]}"; do
  # Absolute paths: the whole-program target works in a folder of its own.
  corpus=$(realpath -m "$build/fuzz-corpus/$target")
  findings=$(realpath -m "$build/fuzz-findings/$target")
  mkdir -p "$corpus" "$findings"
  echo "== fuzz-$target for ${duration}s"
  log=$build/fuzz-$target.log
  # Key scripts of the whole program need no more than a few thousand keys.
  max_len=65536
  [ "$target" = program ] && max_len=4096
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/bin/fuzz-$target" -max_total_time="$duration" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -artifact_prefix="$findings/" -print_final_stats=1 \
      "$corpus" "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target" >"$log" 2>&1; then
    status=1
    echo "fuzz-$target found a fault:"
    tail -n 40 "$log"
  fi
  # Executions and coverage of the run, from libFuzzer's final statistics.
  grep -h -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done )|(INITED|DONE) +cov:' \
      "$log" | tail -n 6 || true
  ls "$findings"
done
exit $status
