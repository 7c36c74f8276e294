# Sourced by ./run and ./test: installs the Debian packages the build needs, then configures
# and builds into the folder given as $1 with the CMake options that follow (build_tree: all;
# build_programs: the programs without the tests).
set -euo pipefail

needed_packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev
                 xvfb xdotool x11-apps libx11-dev libpng-dev
                 libceres-dev libeigen3-dev libtomlplusplus-dev libboost-math-dev
                 libcairo2-dev libpango1.0-dev fonts-dejavu-core poppler-utils libxml2-dev
                 dpkg-dev file lintian mandoc desktop-file-utils nlohmann-json3-dev
                 libfmt-dev libgoogle-glog-dev libmpfr-dev libzip-dev libgfortran-12-dev)

missing_packages() {
  local p installed
  # One query for all of them (a query per package takes half a second in all).
  installed=$'\n'$(dpkg-query -W -f='${Status}|${Package}\n' "${needed_packages[@]}" 2>/dev/null |
    sed -n 's/^install ok installed|//p' || true)$'\n'
  for p in "${needed_packages[@]}"; do
    [[ "$installed" == *$'\n'"$p"$'\n'* ]] || echo "$p"
  done
}

ensure_packages() {
  local missing
  missing=$(missing_packages | tr '\n' ' ')
  [ -z "${missing// /}" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing. Install them, then run this again:"
    echo "  sudo apt-get update && sudo apt-get install -y $missing"
    exit 1
  fi
  echo "Installing: $missing"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing </dev/null
}

configure_tree() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

# Builds the targets given after the folder (all when none). Only what is built shows, with its
# warnings and errors: the line per target that was up to date already is left out, so a build
# with nothing to do is silent.
build_targets() {
  local dir=$1; shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$dir" -j "$(nproc)" "${targets[@]}" 2>&1 |
    { grep --line-buffered -v -E '^\[ *[0-9]+%\] Built target |^Consolidate compiler generated dependencies of target ' || true; }
}

build_tree() {
  local dir=$1; shift
  configure_tree "$dir" "$@"
  build_targets "$dir"
}

# The programs and the data they read, without the tests: what ./run needs.
build_programs() {
  local dir=$1; shift
  configure_tree "$dir" "$@"
  build_targets "$dir" programs
}
