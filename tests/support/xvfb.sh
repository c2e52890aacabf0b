# Sourced by the window tests. xvfb_start SIZE starts Xvfb on a free display
# (it picks one itself and writes its number to fd 3) with a SIZE (WxH)
# screen and exports DISPLAY; the script's `work` folder holds its log, its
# `fail` reports a failure, and its clean-up kills "$xvfb_pid".
xvfb_pid=
xvfb_start() {
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
}
