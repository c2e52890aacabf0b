# Sourced by the window tests (bash). Each test gets a work folder, an X
# server of its own and the waits for its program's window:
#
#   xvfb_require TOOL...    exit 77 (skipped) unless every TOOL is on PATH
#   xvfb_init               make $work; on exit kill "$run_pid" and the
#                           server, and remove $work
#   fail MESSAGE            print MESSAGE and the run's output and errors
#                           ($work/out, $work/err), exit 1
#   xvfb_start WxH          start Xvfb with a WxH screen, export DISPLAY
#   xvfb_window PID WHAT [NAME]
#                           set $window to the first visible window of PID
#                           (or, as the program's own pid is not always
#                           PID, the first named NAME, default any); fail
#                           when PID (the program WHAT) ends first or no
#                           window appears in 15 s
#   xvfb_geometry WINDOW    print the window's size as "W H"
#
# The test sets run_pid to the program it starts in the background.

run_pid=
xvfb_pid=

xvfb_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
  done
}

xvfb_cleanup() {
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}

xvfb_init() {
  work=$(mktemp -d)
  trap xvfb_cleanup EXIT
}

fail() {
  echo "FAIL: $*"
  echo "--- output:"; cat "$work/out" 2>/dev/null
  echo "--- errors:"; cat "$work/err" 2>/dev/null
  exit 1
}

# Xvfb picks the display itself (-displayfd): it takes the first number whose
# lock file it can create exclusively, so runs starting together never share
# one, and it writes the number only once it accepts clients. A server that
# ends before that (it lost a race for a number another server was just
# taking) is started again.
xvfb_start() {
  local attempt
  for attempt in 1 2 3 4 5; do
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -s "$work/display" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(head -n1 "$work/display")"
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
    sleep "0.$((RANDOM % 5 + 1))"
  done
  fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}

xvfb_window() {
  local pid=$1 what=$2 name=${3:-.}
  window=
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1)
    [ -z "$window" ] && window=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1)
    [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "$what ended before its window appeared"
    sleep 0.1
  done
  fail "no window appeared"
}

xvfb_geometry() {
  xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p'
}
