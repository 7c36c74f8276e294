# Sourced by the window tests: a virtual X display of the test's own, and waits that go by the
# clock, not by a count of tries, so that a loaded machine only makes them take longer.
#
# start_display WORK [XVFB-OPTION...]: starts Xvfb on a display number that Xvfb itself finds
# free and reports through -displayfd (no other process can hold that number while it runs),
# waits until the server answers, exports DISPLAY and sets xvfb_pid. WORK is the test's scratch
# folder. Exits with status 1 when no server answers within the time limit. The server keeps
# running between clients (-noreset).

# Seconds any one wait may take before the test gives up on it.
wait_limit=${WINDOW_TEST_WAIT_LIMIT:-120}

# until_true SECONDS COMMAND...: runs the command every fiftieth of a second until it succeeds;
# false when it has not within SECONDS.
until_true() {
  local seconds=$1 deadline
  shift
  deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.02
  done
}

start_display() {
  local work=$1
  shift
  # -noreset: an X server resets itself when its last client leaves, and a client that
  # connects during the reset is turned away. Between two runs of unconfit no client is left,
  # and on a loaded machine the reset lasts long enough for the next start to fail.
  Xvfb -displayfd 3 -noreset "$@" 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  # Xvfb writes the number (and a line end) once it listens for clients.
  if ! until_true "$wait_limit" grep -q '^[0-9][0-9]*$' "$work/display"; then
    echo "FAIL: Xvfb reported no display number: $(cat "$work/xvfb.log")"
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  # And the server must answer a request before a client is started on it.
  if ! until_true "$wait_limit" xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "FAIL: the X server on $DISPLAY does not answer: $(cat "$work/xvfb.log")"
    exit 1
  fi
}
