#!/usr/bin/env bash
# How long pumpfit takes to start where a user waits for it: `pumpfit --version` and a Theis
# fit of the 50 pairs of examples/ione.dat, each run RUNS times in a row on one core, against
# /bin/true run the same way. Prints the wall and the CPU time (user + system) per run, in ms.
# Usage: tools/pumpfit-startup.sh PUMPFIT [RUNS] [CORE]   (RUNS default 200, CORE default 0)
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: tools/pumpfit-startup.sh PUMPFIT [RUNS] [CORE]"
  exit 2
fi
pumpfit=$(realpath "$1")
runs=${2:-200}
core=${3:-0}
examples=$(realpath "$(dirname "$0")/../examples")

# The runs of one command line, timed as a whole by /usr/bin/time: the loop's own shell is
# the same for every line, and /bin/true shows what it costs.
per_run() {
  local label=$1
  shift
  local out
  out=$(/usr/bin/time -f "%e %U %S" taskset -c "$core" bash -c '
    n=$1; shift
    for ((i = 0; i < n; i++)); do "$@" >/dev/null 2>&1; done' loop "$runs" "$@" 2>&1 | tail -n 1)
  read -r wall user system <<<"$out"
  awk -v l="$label" -v w="$wall" -v u="$user" -v s="$system" -v n="$runs" \
    'BEGIN { printf "%-24s wall %6.2f ms  cpu %6.2f ms\n", l, 1000 * w / n, 1000 * (u + s) / n }'
}

per_run "true" /bin/true
per_run "pumpfit --version" "$pumpfit" --version
per_run "pumpfit theis, 50 pairs" "$pumpfit" --model theis "$examples/ione.dat"
