#!/usr/bin/env bash
# The window backend in a real X server: starts Xvfb on a free display,
# runs sdl_probe in it, types a key, clicks and presses Ctrl-C with xdotool,
# and checks what the probe saw. Exits 77 (skipped) without Xvfb or xdotool.
set -u
. "$(dirname "$0")/../../support/xvfb.sh"
probe=$1
xvfb_require Xvfb xdotool
xvfb_init

xvfb_start 1024x768

# Waits until the probe's output has line $1 (up to 15 s).
expect_line() {
  for _ in $(seq 150); do
    grep -qx -- "$1" "$work/out" 2>/dev/null && return 0
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no line \"$1\""
}

# Software rendering all the way, so that no OpenGL driver is loaded (and
# unloaded, which would hide its allocations from the leak checker's
# suppressions) in the sanitizer build.
DOSPC_SCREEN=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  timeout 60 "$probe" >"$work/out" 2>"$work/err" &
run_pid=$!

expect_line "backend sdl"
xvfb_window "$run_pid" platform_sdl_probe '^platform_sdl_probe$'
xdotool windowfocus "$window" 2>/dev/null
sleep 0.3
xdotool key --delay 50 Return
expect_line "key 1C0D"

expect_line "graphics"
xdotool mousemove --window "$window" 100 50
sleep 0.2
xdotool click 1
expect_line "click 100 50"

xdotool key ctrl+c
expect_line "break"
wait "$run_pid"
status=$?
run_pid=
[ "$status" -eq 0 ] || fail "probe exit status $status"
echo "PASS"
