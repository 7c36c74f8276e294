#!/usr/bin/env bash
# Kills pumpfit with SIGKILL at random moments while it writes --json, --plot and --report over
# an older set of the same files, and checks after each kill that every target is whole: byte
# for byte the older or the newer version (a PDF's creation date aside). Names beside the
# targets other than the fixed temporary ones (.NAME.pumpfit-out, .NAME.pumpfit-old) are strays;
# the fixed ones are left for the next run to take over, and after a last run that is not killed
# the folder must hold the targets alone.
#
# usage: tools/pumpfit-kills.sh PUMPFIT KILLS [FOLDER]
# Prints the counts; exits 1 when a target was torn or a stray was found (0 otherwise).
# Half the moments are drawn over the whole length of a run, half from the few milliseconds in
# which it writes its files (the fit and the drawing come before); kills that found the run
# already ended are not counted.
set -uo pipefail
if [ $# -lt 2 ]; then
  echo "usage: tools/pumpfit-kills.sh PUMPFIT KILLS [FOLDER]"
  exit 2
fi
pumpfit=$(realpath "$1")
kills_wanted=$2
examples=$(realpath "$(dirname "$0")/../examples")
folder=${3:-$(mktemp -d)}
mkdir -p "$folder"
folder=$(realpath "$folder")
cd "$folder" || exit 2
rm -rf work versions
mkdir work versions

targets=(r.json r.png r.pdf)
fit=(--units ft "$examples/ione.toml" --json r.json --plot r.png --report r.pdf)

# The PDF's creation date changes every second; everything else of the files is compared.
normalised() {
  LC_ALL=C sed -E 's|/CreationDate \(D:[0-9]+Z\)|/CreationDate (D:0)|' "$1"
}

# The older and the newer versions of each target, written by runs that are not killed.
for version in older newer; do
  model=theis
  [ "$version" = newer ] && model=cooper-jacob
  (cd work && "$pumpfit" --model "$model" "${fit[@]}" >/dev/null) || {
    echo "pumpfit failed in a clean run"
    exit 2
  }
  mkdir "versions/$version"
  for target in "${targets[@]}"; do
    normalised "work/$target" >"versions/$version/$target"
    cp "work/$target" "versions/$version/$target.bytes"
  done
done

# Microseconds now, and a wait without a child process: a read that times out on a pipe that
# never delivers.
now_us() { echo $((${EPOCHREALTIME/./} + 0)); }
exec {never}<> <(:)
pause_us() { read -r -t "$(printf '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000)))" -u "$never"; }

# The length of a run, kept up to date from the runs that end before their kill.
run_us=0
for _ in 1 2 3; do
  start=$(now_us)
  (cd work && exec "$pumpfit" --model cooper-jacob "${fit[@]}" >/dev/null)
  elapsed=$(($(now_us) - start))
  [ "$elapsed" -gt "$run_us" ] && run_us=$elapsed
done

kills=0 torn=0 strays=0 fixed_left=0 mid_set=0 ended=0 writing=0
while [ "$kills" -lt "$kills_wanted" ]; do
  for target in "${targets[@]}"; do cp "versions/older/$target.bytes" "work/$target"; done
  delay_us=$(((RANDOM * 32768 + RANDOM) % (run_us + 1)))
  touch stamp
  start=$(now_us)
  (cd work && exec "$pumpfit" --model cooper-jacob "${fit[@]}" >/dev/null 2>&1) &
  pid=$!
  if [ $((RANDOM % 2)) -eq 0 ]; then
    # Half the kills come while the files are written: once the run has written its first
    # byte (it writes nothing before its files), after a random wait of up to 8 ms.
    written=0
    while [ "$written" -eq 0 ] && [ -r "/proc/$pid/io" ]; do
      while read -r key value; do
        [ "$key" = "wchar:" ] && written=$value
      done 2>/dev/null <"/proc/$pid/io"
    done
    pause_us $(((RANDOM * 32768 + RANDOM) % 8000))
  else
    pause_us "$delay_us"
  fi
  kill -KILL "$pid" 2>/dev/null
  { wait "$pid"; } 2>/dev/null
  status=$?
  if [ "$status" -ne 137 ]; then
    ended=$((ended + 1))
    run_us=$(((3 * run_us + $(now_us) - start) / 4))
    continue
  fi
  kills=$((kills + 1))
  # A kill while the files were written: the run had made a file of its own.
  [ -n "$(find work -mindepth 1 -newer stamp -print -quit)" ] && writing=$((writing + 1))
  newer=0
  for target in "${targets[@]}"; do
    if [ ! -f "work/$target" ]; then
      torn=$((torn + 1))
      echo "kill $kills: $target is missing"
      continue
    fi
    now=$(normalised "work/$target" | md5sum)
    if [ "$now" = "$(md5sum <"versions/newer/$target")" ]; then
      newer=$((newer + 1))
    elif [ "$now" != "$(md5sum <"versions/older/$target")" ]; then
      torn=$((torn + 1))
      echo "kill $kills: $target is neither version ($(stat -c %s "work/$target") bytes)"
    fi
  done
  [ "$newer" -gt 0 ] && [ "$newer" -lt "${#targets[@]}" ] && mid_set=$((mid_set + 1))
  fixed_here=0
  while IFS= read -r -d '' path; do
    name=${path#work/}
    fixed=0
    for target in "${targets[@]}"; do
      [ "$name" = "$target" ] && continue 2
      [ "$name" = ".$target.pumpfit-out" ] || [ "$name" = ".$target.pumpfit-old" ] && fixed=1
    done
    if [ "$fixed" -eq 1 ]; then
      fixed_here=$((fixed_here + 1))
    fi
  done < <(find work -mindepth 1 -print0)
  [ "$fixed_here" -gt 0 ] && fixed_left=$((fixed_left + 1))
done

# What the kills leave that no later run takes over.
while IFS= read -r -d '' path; do
  name=${path#work/}
  case " ${targets[*]} " in *" $name "*) continue ;; esac
  case "$name" in .r.json.pumpfit-out | .r.png.pumpfit-out | .r.pdf.pumpfit-out) continue ;; esac
  case "$name" in .r.json.pumpfit-old | .r.png.pumpfit-old | .r.pdf.pumpfit-old) continue ;; esac
  strays=$((strays + 1))
done < <(find work -mindepth 1 -print0)
stray_bytes=$(find work -mindepth 1 -name '.*' -printf '%s\n' | awk '{s += $1} END {print s + 0}')

# A last run, not killed, takes the fixed names over.
(cd work && "$pumpfit" --model cooper-jacob "${fit[@]}" >/dev/null)
after=$(find work -mindepth 1 | wc -l)
after_strays=$((after - ${#targets[@]}))

echo "run $((run_us / 1000)) ms; kills ${kills} (while writing: ${writing}; runs that ended" \
  "first: ${ended}); torn files ${torn};" \
  "kills that left the set part new ${mid_set}; kills that left a fixed name ${fixed_left};" \
  "strays after the kills ${strays} (hidden files ${stray_bytes} bytes);" \
  "strays after a clean run ${after_strays}"
[ "$torn" -eq 0 ] && [ "$strays" -eq 0 ] && [ "$after_strays" -eq 0 ]
