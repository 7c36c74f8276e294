#!/usr/bin/env bash
# The example a machine without a display runs instead of unconfit's window:
#   tools/pumpfit-example.sh PUMPFIT FOLDER
# fits Neuman's model to the Ione test of examples/, prints the text report and writes the plot
# and the PDF report into FOLDER (made when missing). Exit status that of pumpfit.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: tools/pumpfit-example.sh PUMPFIT FOLDER" >&2
  exit 2
fi
pumpfit=$1
folder=$2
examples=$(cd "$(dirname "$0")/../examples" && pwd)
mkdir -p "$folder"
"$pumpfit" --units ft --model neuman --plot "$folder/ione.png" --report "$folder/ione.pdf" \
  "$examples/ione.toml"
echo
echo "The plot and the report are in $folder: ione.png and ione.pdf."
