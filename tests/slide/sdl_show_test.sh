#!/usr/bin/env bash
# lantbx s in a real window: starts Xvfb on a free display, shows a sample
# slide with DOSPC_SCREEN=sdl, types a key with xdotool and checks that the
# program ended with the banner and the completion line. Exits 77 (skipped)
# without Xvfb or xdotool.
set -u
. "$(dirname "$0")/../support/xvfb.sh"
lantbx=$1
mksamples=$2
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }

work=$(mktemp -d)
run_pid=
cleanup() {
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- output:"; cat "$work/out" 2>/dev/null
  echo "--- errors:"; cat "$work/err" 2>/dev/null
  exit 1
}

xvfb_start 1024x768

"$mksamples" "$work" || fail "cannot write the samples"
(cd "$work" && DOSPC_SCREEN=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  exec timeout 60 "$lantbx" s plan </dev/null >"$work/out" 2>"$work/err") &
run_pid=$!

window=
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --pid "$run_pid" 2>/dev/null | head -n1)
  [ -z "$window" ] && window=$(xdotool search --onlyvisible --name . 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  kill -0 "$run_pid" 2>/dev/null || fail "lantbx ended before its window appeared"
  sleep 0.1
done
[ -n "$window" ] || fail "no window appeared"
xdotool windowfocus "$window" 2>/dev/null
sleep 0.5
xdotool key --delay 50 x
wait "$run_pid"
status=$?
run_pid=
[ "$status" -eq 0 ] || fail "exit status $status"
banner=$(head -c 200 "$work/out" | sed -n 2p)
expected=$(printf '\n%s\n%s\n\nLanternbox has completed.' "$banner" "$banner")
[ "$(cat "$work/out")" = "$expected" ] || fail "unexpected output"
echo "PASS"
