#!/usr/bin/env bash
# CI: builds the Debian package from a configured and built folder ($1, default build/), lints
# it, its manual pages and its desktop entry, installs it with apt-get, runs each installed
# program from a folder of its own, and removes it again with every package the install
# brought, so that the machine's packages are as before. Needs root; prints the time of each
# step.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=$(realpath "${1:-build}")
package=pumptests
started=$SECONDS
step() { printf '== %s  [%ds]\n' "$*" "$((SECONDS - started))"; }
fail() {
  echo "FAIL: $*"
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
  fail "$package is installed on this machine already; remove it first (apt-get remove $package)"
fi

# Everything of the run in one folder that apt's unprivileged download user may read.
work=$(mktemp -d)
chmod 755 "$work"
installed_here=
packages_before="$work/packages-before"
cleanup() {
  if [ -n "$installed_here" ]; then
    echo "removing what the install brought after a failure"
    remove_installed || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

list_packages() { dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^.i/ {print $2}' | sort; }
remove_installed() {
  local brought
  brought=$(comm -13 "$packages_before" <(list_packages) | tr '\n' ' ')
  # shellcheck disable=SC2086  # one word per package
  [ -z "${brought// /}" ] || DEBIAN_FRONTEND=noninteractive apt-get purge -y -q $brought </dev/null
  installed_here=
}

step "building the package"
mkdir "$work/deb"
(cd "$build" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/deb/*.deb)
[ "${#debs[@]}" -eq 1 ] || fail "cpack made ${#debs[@]} packages, not one"
deb=${debs[0]}
chmod 644 "$deb"
version=$(dpkg-deb -f "$deb" Version)
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"

step "lintian"
# Errors fail the check; warnings and notes are shown.
lintian_status=0
lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"

step "manual pages and desktop entry"
tools/check-man-pages.sh
mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree"
mapfile -t programs < <(find "$work/tree/usr/bin" -type f -printf '%f\n' | sort)
[ "${#programs[@]}" -gt 0 ] || fail "the package holds no programs"
for program in "${programs[@]}"; do
  [ -f "$work/tree/usr/share/man/man1/$program.1.gz" ] || fail "$program has no manual page"
done
for program in unconfit unconfit-replay vorlane trimos; do
  [ -x "$work/tree/usr/bin/$program" ] || fail "the package lacks $program"
done
desktop-file-validate "$work/tree/usr/share/applications/unconfit.desktop"

step "installing with apt-get"
list_packages >"$packages_before"
installed_here=yes
(cd "$work/deb" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$(basename "$deb")" </dev/null)

step "running the installed programs from another folder"
mkdir "$work/run"
cd "$work/run"
for program in "${programs[@]}"; do
  path=$(command -v "$program") || fail "$program is not on the PATH"
  [ "$path" = "/usr/bin/$program" ] || fail "$program is found as $path, not /usr/bin/$program"
  line=$("$program" --version)
  [ "$line" = "$program $version" ] || fail "$program --version says '$line', not '$program $version'"
  "$program" --help >/dev/null || fail "$program --help failed"
  if command -v man >/dev/null; then
    man -w "$program" >/dev/null || fail "man does not find $program"
  fi
  echo "$line"
done
# pumpfit draws with the module installed beside it, in /usr/lib/pumpfit/modules.
pumpfit --units ft --plot "$work/ione.png" --report "$work/ione.pdf" \
  /usr/share/unconfit/examples/ione.toml >/dev/null || fail "the installed pumpfit cannot draw"
[ -s "$work/ione.png" ] && [ -s "$work/ione.pdf" ] || fail "the installed pumpfit drew no pictures"
# A whole match on the installed example with the installed curves: the published values of
# the Ione test come out, and the screens are those of the build tree's replay.
session=' O/usr/share/unconfit/examples/ione.dat<Enter>110<Enter>24<Enter><Alt-E>EDDD<Left><Left>B11<Enter>53<snap> 5'
status=0
printf '%s' "$session" | unconfit-replay >"$work/installed.txt" || status=$?
[ "$status" -eq 0 ] || fail "the installed unconfit-replay ended with status $status: $(tail -n 5 "$work/installed.txt")"
grep -q 'TRANSMISSIVITY      = .221E+05 FEET SQUARED PER DAY' "$work/installed.txt" &&
  grep -q 'SPECIFIC YIELD      = .201E+00' "$work/installed.txt" ||
  fail "the installed session did not give the Ione results: $(cat "$work/installed.txt")"
printf '%s' "$session" | "$build/bin/unconfit-replay" >"$work/built.txt" || true
cmp -s "$work/installed.txt" "$work/built.txt" ||
  fail "the installed and the built unconfit-replay show different screens: $(diff "$work/built.txt" "$work/installed.txt" | head -n 20)"
[ -z "$(ls -A "$work/run")" ] || fail "the session wrote files: $(ls -A "$work/run")"
launcher=$(sed -n 's/^Exec="\(.*\)"$/\1/p' /usr/share/applications/unconfit.desktop)
[ -x "$launcher" ] || fail "the desktop entry's launcher '$launcher' is not installed"
cd "$source"

step "removing the package"
remove_installed
list_packages | cmp -s - "$packages_before" || fail "the installed packages differ from before"
for path in /usr/bin/unconfit /usr/share/unconfit /usr/libexec/unconfit /usr/lib/pumpfit \
            /usr/share/doc/$package \
            /usr/share/applications/unconfit.desktop; do
  [ ! -e "$path" ] || fail "$path is left after the removal"
done
step "package checked"
