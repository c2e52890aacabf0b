#!/usr/bin/env bash
# quilrn's display in a real window under Xvfb: the host pointer drags a
# zoom window with xdotool (press, move, release), then P writes the zoomed
# plot of that view. It must be the file a headless run writes after the
# same window given by its key script. Exits 77 (skipped) without Xvfb or
# xdotool.
set -u
. "$(dirname "$0")/../../support/xvfb.sh"
quilrn=$1
xvfb_require Xvfb xdotool import
xvfb_init

bin=$(dirname "$quilrn")
mkdir "$work/bin" "$work/ref" "$work/whole" "$work/sdl"
cp "$quilrn" "$bin/QUILRN.EMU" "$bin/QUILRN.HLP" "$work/bin/"
plot='IN;SP1;PU0,0;PD10720,8168;PU0,8168;PD10720,0;SP2;PU1000,1000;PD3000,1000,3000,3000,1000,3000,1000,1000;SP3;PU5360,4084;CI1500;'
printf '%s' "$plot" >"$work/ref/PART1.PLT"
printf '%s' "$plot" >"$work/whole/PART1.PLT"
printf '%s' "$plot" >"$work/sdl/PART1.PLT"

# The window from (100, 80) to (420, 320), by the key script.
(cd "$work/ref" && DOSPC_SCREEN=headless DOSPC_MOUSE=1 \
  DOSPC_KEYS='{Enter}{mouse:100,80}{lclick}{mouse:420,320}{lclick}pn' \
  timeout 60 "$work/bin/quilrn" PART1 </dev/null >/dev/null 2>&1)
[ -s "$work/ref/QUILRN.PLT" ] || fail "the headless run wrote no zoomed plot"
(cd "$work/whole" && DOSPC_SCREEN=headless DOSPC_MOUSE=1 DOSPC_KEYS='{Enter}pn' \
  timeout 60 "$work/bin/quilrn" PART1 </dev/null >/dev/null 2>&1)
cmp -s "$work/ref/QUILRN.PLT" "$work/whole/QUILRN.PLT" && fail "the scripted window did not zoom"

xvfb_start 1024x768

(cd "$work/sdl" && DOSPC_SCREEN=sdl DOSPC_MOUSE=1 SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software \
  SDL_FRAMEBUFFER_ACCELERATION=0 exec timeout 60 "$work/bin/quilrn" PART1 </dev/null >"$work/out" 2>"$work/err") &
run_pid=$!

xvfb_window "$run_pid" quilrn
xdotool windowfocus "$window" 2>/dev/null

# What the window shows, as a hash of its pixels.
shown() { import -window "$window" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
# Waits until the window shows something other than $1 and holds it still
# for a moment (the program waits for input again).
settled_after() {
  local before=$1 now last=
  for _ in $(seq 200); do
    now=$(shown)
    if [ "$now" != "$before" ] && [ "$now" = "$last" ]; then
      sleep 0.3
      [ "$(shown)" = "$now" ] && { echo "$now"; return 0; }
    fi
    last=$now
    kill -0 "$run_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

sleep 0.5
opening=$(settled_after "")
[ -n "$opening" ] || fail "the opening page did not show"
xdotool key Return  # past the opening page, into the display
drawn=$(settled_after "$opening") || fail "the plot was not drawn"

# Screen pixel (x, y) in window coordinates: the picture is scaled by a
# whole number and centred.
read -r w h <<<"$(xvfb_geometry "$window")"
scale=$(( w / 640 < h / 480 ? w / 640 : h / 480 ))
[ "$scale" -ge 1 ] || fail "window ${w}x${h} smaller than the picture"
ox=$(( (w - 640 * scale) / 2 ))
oy=$(( (h - 480 * scale) / 2 ))
at() { echo $(( ox + $1 * scale + scale / 2 )) $(( oy + $2 * scale + scale / 2 )); }

xdotool mousemove --window "$window" $(at 100 80)
sleep 0.3
xdotool mousedown 1
sleep 0.3
for p in "200 150" "300 250" "420 320"; do
  xdotool mousemove --window "$window" $(at $p)
  sleep 0.2
done
band=$(settled_after "$drawn") || fail "no rubber band"
xdotool mouseup 1
zoomed=$(settled_after "$band") || fail "the zoom window was not drawn"
xdotool key p
settled_after "$zoomed" >/dev/null || fail "no Output Options"
xdotool key n
for _ in $(seq 100); do
  [ -s "$work/sdl/QUILRN.PLT" ] && break
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/sdl/QUILRN.PLT" ] || fail "the window run wrote no zoomed plot"
cmp -s "$work/ref/QUILRN.PLT" "$work/sdl/QUILRN.PLT" || fail "the dragged window gave another view than the scripted one"
echo "PASS (window ${w}x${h}, picture x$scale)"
