#!/usr/bin/env bash
# Writes every output of pumpfit for a fixed set of fits of the examples into OUT, so that two
# builds can be compared file by file: tools/pumpfit-outputs.sh PUMPFIT OUT, then
# diff -r OUT1 OUT2 (the PDF pages are compared as the pixels pdftoppm draws of them).
set -uo pipefail
if [ $# -ne 2 ]; then
  echo "usage: tools/pumpfit-outputs.sh PUMPFIT OUT"
  exit 2
fi
pumpfit=$(realpath "$1")
out=$2
examples=$(realpath "$(dirname "$0")/../examples")
mkdir -p "$out"
out=$(realpath "$out")
ione_table=(--rate 1170gpm --radius 63ft --thickness 39.4ft --length-unit ft)
cases=(
  "ione-neuman|--units ft $examples/ione.toml"
  "ione-theis|--units ft --model theis $examples/ione.toml"
  "ione-cooper-jacob|--units ft --model cooper-jacob $examples/ione.toml"
  "ione-moench|--units ft --model moench $examples/ione.toml"
  "ione-table|${ione_table[*]} --piezometer 0.5 --pumped 0,1 --time-unit min $examples/ione.csv"
  "ione-linear|--units ft --residuals linear --from 1 --to 1000 --exclude 3,5-7 $examples/ione.toml"
  "ione-fixed|--units ft --fix Sy=0.2 $examples/ione.toml"
  "ione-dat|$examples/ione.dat"
  "ionem-dat|$examples/ionem.dat"
  "capecod-neuman|--units ft $examples/capecod.toml"
  "capecod-moench|--units ft --model moench $examples/capecod.toml"
)
cd "$out"
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -r -a args <<<"${entry#*|}"
  "$pumpfit" "${args[@]}" --json "$name.json" --residual-table "$name.csv" \
    --unconfit "$name.dat" --plot "$name.svg" >"$name.txt" 2>"$name.err"
  echo "exit $?" >>"$name.err"
  "$pumpfit" "${args[@]}" --plot "$name.png" >/dev/null 2>&1
  "$pumpfit" "${args[@]}" --report "$name.pdf" >/dev/null 2>&1
  if [ -f "$name.pdf" ]; then
    pdftoppm -r 50 -png "$name.pdf" "$name-page" && rm "$name.pdf"
  fi
done
# The help text and the version, as any user sees them.
"$pumpfit" --help >help.txt 2>&1
