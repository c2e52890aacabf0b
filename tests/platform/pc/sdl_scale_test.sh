#!/usr/bin/env bash
# The window keeps the picture's proportions: lantbx s in a real window under
# Xvfb (a 1920 x 1200 desktop), with SDL's default renderer and with the
# software one. The window takes the graphics mode's size times the largest
# whole number that fits the desktop; after the window is resized the picture
# is redrawn at once, scaled by a whole number and centred with black bars.
# Each screenshot (ImageMagick's import) must equal the headless snapshot of
# the same slide scaled and placed so, pixel for pixel.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
set -u
. "$(dirname "$0")/../../support/xvfb.sh"
lantbx=$(realpath "$1")
mksamples=$(realpath "$2")
xvfb_require Xvfb xdotool import convert compare
xvfb_init

xvfb_start 1920x1200

"$mksamples" "$work" >/dev/null || fail "cannot write the samples"
(cd "$work" && DOSPC_SCREEN=headless DOSPC_SNAP="$work" DOSPC_KEYS='{snap:ref}x' "$lantbx" s plan >/dev/null 2>&1) ||
  fail "no headless snapshot"
[ -s "$work/ref.png" ] || fail "no headless snapshot"
read -r ref_w ref_h < <(identify -format '%w %h\n' "$work/ref.png")

# The window's picture against the reference scaled by $2 and placed at the
# centre of a black window of the window's size.
expect_picture() {
  local window=$1 what=$2 w h scale x y diff
  read -r w h < <(xvfb_geometry "$window")
  scale=$(( w / ref_w < h / ref_h ? w / ref_w : h / ref_h ))
  [ "$scale" -ge 1 ] || fail "$what: window ${w}x${h} smaller than the picture"
  x=$(( (w - ref_w * scale) / 2 ))
  y=$(( (h - ref_h * scale) / 2 ))
  convert -size "${w}x${h}" xc:black \( "$work/ref.png" -filter point -resize "$((scale * 100))%" \) \
    -geometry "+$x+$y" -composite -type TrueColor "$work/expected.png"
  import -window "$window" -type TrueColor "$work/shot.png" 2>/dev/null || fail "$what: no screenshot"
  diff=$(compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1)
  [ "$diff" = "0" ] || fail "$what: ${w}x${h} window, scale $scale: $diff pixels differ"
  echo "$what: ${w}x${h} window, picture x$scale at +$x+$y"
}

run() {
  # Resizing makes X libraries that SDL loads and unloads again leave
  # allocations a leak checker can no longer attribute ("unknown module");
  # our own code's leaks are checked by the headless and window tests.
  local renderer=$1 asan="${ASAN_OPTIONS:-}:detect_leaks=0"
  (cd "$work" && ASAN_OPTIONS=$asan DOSPC_SCREEN=sdl SDL_RENDER_DRIVER="$renderer" exec timeout 60 "$lantbx" s plan \
    </dev/null >"$work/out" 2>"$work/err") &
  run_pid=$!
  xvfb_window "$run_pid" lantbx
  sleep 0.7
  local size
  size=$(xvfb_geometry "$window")
  # 640 x 480 twice fits 1920 x 1200; three times does not.
  [ "$size" = "$((ref_w * 2)) $((ref_h * 2))" ] || fail "${renderer:-default}: window is $size"
  expect_picture "$window" "${renderer:-default} renderer, as opened"
  xdotool windowsize "$window" 1700 1100
  sleep 0.7
  expect_picture "$window" "${renderer:-default} renderer, grown"
  xdotool windowsize "$window" 700 500
  sleep 0.7
  expect_picture "$window" "${renderer:-default} renderer, shrunk"
  xdotool windowfocus "$window" 2>/dev/null
  sleep 0.2
  xdotool key --delay 50 x
  wait "$run_pid"
  local status=$?
  run_pid=
  [ "$status" -eq 0 ] || fail "${renderer:-default}: exit status $status"
}

run ""
run software
echo "PASS"
