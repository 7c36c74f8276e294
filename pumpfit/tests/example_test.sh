#!/usr/bin/env bash
# What ./run shows on a machine without a display (tools/pumpfit-example.sh): exit status 0,
# the Ione fit's text report on the terminal, and the plot and the PDF report in the folder it
# names. pumpfit_example_test PUMPFIT
set -euo pipefail
pumpfit=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
output=$("$source_dir/tools/pumpfit-example.sh" "$pumpfit" "$folder/pictures")
fail() {
  echo "FAIL: $*"
  echo "$output"
  exit 1
}
grep -q '^pumpfit: Ione, Colorado$' <<<"$output" || fail "no report"
grep -q '^  model neuman, residuals log10$' <<<"$output" || fail "not the Neuman fit"
grep -qF "$folder/pictures" <<<"$output" || fail "the folder is not named"
[ "$(head -c 8 "$folder/pictures/ione.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "ione.png is no PNG"
[ "$(head -c 5 "$folder/pictures/ione.pdf")" = "%PDF-" ] || fail "ione.pdf is no PDF"
echo "ok"
