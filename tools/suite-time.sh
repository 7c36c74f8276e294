#!/usr/bin/env bash
# Measures what a developer waits for: a second ./test (nothing left to build) on two cores.
# Runs ./test once to build and bring every result up to date, then times
# `taskset -c CORES ./test` (nproc then answers 2, so ctest runs two tests at a time) and prints
# the wall time, the CPU time of the run and its slowest tests.
# Usage: tools/suite-time.sh [--fast] [CORES]   (CORES default 0,1; --fast times ./test --fast)
# SUITE_TIME_BUILD_CORES=2-7 limits the first, untimed ./test to those cores (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
fast=()
if [ "${1:-}" = --fast ]; then
  fast=(--fast)
  shift
fi
cores=${1:-0,1}
# The timed run's output stays in build/suite-time.log.
log=build/suite-time.log
mkdir -p build
build=()
[ -n "${SUITE_TIME_BUILD_CORES:-}" ] && build=(taskset -c "$SUITE_TIME_BUILD_CORES")
"${build[@]}" ./test "${fast[@]}" >"$log" 2>&1 || { cat "$log"; echo "suite-time: the first ./test failed"; exit 1; }
status=0
# bash's own timer: wall, user and system time of the run and all its children.
TIMEFORMAT='%R %U %S'
{ time taskset -c "$cores" ./test "${fast[@]}" >"$log" 2>&1 || status=$?; } 2>"$log.time"
read -r wall user sys <"$log.time"
rm -f "$log.time"
sum=$(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* ([0-9.]+) sec$/\1/p' "$log" |
  awk '{ s += $1 } END { printf "%.1f", s }')
grep -E '^[0-9]+% tests passed|tests failed out of' "$log" || true
echo "second ./test${fast[*]:+ ${fast[*]}} on cores $cores (nproc $(taskset -c "$cores" nproc)):" \
  "wall $wall s, CPU user $user s + sys $sys s; the tests' times add up to $sum s"
echo "slowest tests:"
# ctest's lines "  n/N Test  #k: NAME ....   Passed    1.23 sec"
sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$log" |
  sort -rn | head -15 | awk '{ printf "  %7.2f s  %s\n", $1, $2 }'
[ "$status" -eq 0 ] || { echo "suite-time: the timed ./test failed (status $status)"; tail -30 "$log"; }
exit "$status"
