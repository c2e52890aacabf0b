#!/usr/bin/env bash
# No display: DOSPC_SCREEN=sdl ends at once with the dospc: message and status
# 125 (SDL's blind fallback drivers are refused), and with DOSPC_SCREEN unset
# the program runs headless. DISPLAY unset, and DISPLAY naming no server.
set -u
lantbx=$(realpath "$1")
mksamples=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$mksamples" "$work" >/dev/null || { echo "cannot write the samples"; exit 1; }
cd "$work"
failed=0
for display in unset ":97"; do
  if [ "$display" = unset ]; then
    env_display=(-u DISPLAY)
  else
    env_display=(DISPLAY="$display")
  fi
  start=$(date +%s%N)
  env -u WAYLAND_DISPLAY "${env_display[@]}" DOSPC_SCREEN=sdl timeout 10 "$lantbx" s plan </dev/null >out 2>err
  status=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ "$status" -ne 125 ] || ! grep -q '^dospc: ' err || [ "$ms" -ge 1000 ]; then
    echo "FAIL: DISPLAY $display, DOSPC_SCREEN=sdl: status $status after $ms ms"; cat err; failed=1
  else
    echo "DISPLAY $display, DOSPC_SCREEN=sdl: status 125 after $ms ms: $(grep '^dospc: ' err)"
  fi
  env -u WAYLAND_DISPLAY -u DOSPC_SCREEN "${env_display[@]}" DOSPC_KEYS=x timeout 10 "$lantbx" s plan </dev/null >out 2>err
  status=$?
  if [ "$status" -ne 0 ] || ! grep -q 'Lanternbox has completed.' out; then
    echo "FAIL: DISPLAY $display, DOSPC_SCREEN unset: status $status"; cat err; failed=1
  else
    echo "DISPLAY $display, DOSPC_SCREEN unset: headless, status 0"
  fi
done
exit $failed
