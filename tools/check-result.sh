#!/usr/bin/env bash
# A check that is pure computation on files the build names, run once per change of its inputs
# (tools/RecordedCheck.cmake):
#   check-result.sh --record RESULT [--timeout SECONDS] [--gtest-case] COMMAND...
#     run as a build step: runs COMMAND and writes its exit status and output to RESULT. A failed
#     check is recorded too (so that the build goes on and the test shows its message), but
#     dated 1970, so that the next build runs it again; an interrupted one leaves no RESULT.
#     --gtest-case: COMMAND runs one GoogleTest case, which fails unless it ran and passed.
#   check-result.sh --report RESULT INPUT...
#     run as the test: prints the recorded output and fails when the check failed, when there is
#     no result, or when an input is newer than a passed result (the build was not run since).
set -uo pipefail
usage="usage: check-result.sh --record RESULT [--timeout SECONDS] [--gtest-case] COMMAND... | --report RESULT INPUT..."
[ $# -ge 2 ] || { echo "$usage"; exit 2; }
mode=$1
result=$2
shift 2
case "$mode" in
  --record)
    timeout=900
    gtest=false
    while :; do
      case "$1" in
        --timeout) timeout=$2; shift 2 ;;
        --gtest-case) gtest=true; shift ;;
        *) break ;;
      esac
    done
    [ $# -ge 1 ] || { echo "$usage"; exit 2; }
    rm -f "$result"
    mkdir -p "$(dirname "$result")" || exit 1
    partial="$result.partial"
    timeout --kill-after=10 "$timeout" "$@" >"$partial.out" 2>&1 </dev/null
    status=$?
    [ "$status" -eq 124 ] && echo "killed after $timeout s" >>"$partial.out"
    if [ "$status" -eq 0 ] && $gtest && ! grep -q '^\[  PASSED  \] 1 test\.$' "$partial.out"; then
      echo "the filter of $* ran no case" >>"$partial.out"
      status=1
    fi
    { echo "exit status $status"; cat "$partial.out"; } >"$partial" || exit 1
    rm -f "$partial.out"
    mv -f "$partial" "$result" || exit 1
    if [ "$status" -ne 0 ]; then
      touch -d @0 "$result"
      echo "FAILED (status $status): $* (its test shows the output)" >&2
    fi
    exit 0
    ;;
  --report)
    if [ ! -f "$result" ]; then
      echo "no recorded result $result: build the target recorded_checks (ctest does it first)"
      exit 1
    fi
    tail -n +2 "$result"
    # A failure is reported as it is (its date is 1970 on purpose); a pass only while it is
    # newer than everything the check read.
    [ "$(head -n 1 "$result")" = "exit status 0" ] || exit 1
    for input in "$@"; do
      if [ "$input" -nt "$result" ]; then
        echo "$input is newer than the recorded result $result: build the target recorded_checks"
        exit 1
      fi
    done
    ;;
  *)
    echo "$usage"
    exit 2
    ;;
esac
