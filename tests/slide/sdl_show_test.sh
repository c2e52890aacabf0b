#!/usr/bin/env bash
# lantbx s in a real window: starts Xvfb on a free display, shows a sample
# slide with DOSPC_SCREEN=sdl, types a key with xdotool and checks that the
# program ended with the banner and the completion line. Exits 77 (skipped)
# without Xvfb or xdotool.
set -u
. "$(dirname "$0")/../support/xvfb.sh"
lantbx=$1
mksamples=$2
xvfb_require Xvfb xdotool
xvfb_init

xvfb_start 1024x768

"$mksamples" "$work" || fail "cannot write the samples"
(cd "$work" && DOSPC_SCREEN=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  exec timeout 60 "$lantbx" s plan </dev/null >"$work/out" 2>"$work/err") &
run_pid=$!

xvfb_window "$run_pid" lantbx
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
