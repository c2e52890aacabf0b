#!/bin/sh
# Whole-process comparison with hp2xx: the first drawing of a 50 MB HPGL
# plot on the headless 640 x 480 screen beside hp2xx drawing the same file
# to a PNG of that size; time, MB/s and peak memory of each, and the ratio.
# Usage: bench/plot_screen_bench.sh BUILD_DIR [SCRATCH_DIR]
set -eu
build=${1:?build directory}
scratch=${2:-${TMPDIR:-/tmp}/plot_screen_cmp}
bench="$build/bench/plot_screen_bench"
mkdir -p "$scratch"
plot="$scratch/BENCH50.PLT"
[ -s "$plot" ] || "$bench" --make-plot "$plot" 50
size=$(stat -c %s "$plot")
measure() {  # label, command...
  label=$1; shift
  /usr/bin/time -v "$@" >/dev/null 2>"$scratch/time.txt"
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$scratch/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$scratch/time.txt")
  secs=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  echo "$label: ${secs} s, $(awk -v b="$size" -v s="$secs" 'BEGIN { printf "%.1f", b / 1e6 / s }') MB/s, peak ${rss} KiB"
  last=$secs
}
DOSPC_SCREEN=headless measure "screen" "$bench" --draw "$plot"
ours=$last
if command -v hp2xx >/dev/null 2>&1; then
  # 162.56 x 121.92 mm at 100 dpi: 640 x 480 pixels.
  measure "hp2xx png" hp2xx -q -m png -w 162.56 -h 121.92 -d 100 -f "$scratch/hp2xx.png" "$plot"
  awk -v a="$last" -v b="$ours" 'BEGIN { printf "ratio: hp2xx / screen = %.1f\n", a / b }'
else
  echo "hp2xx not installed: no comparison"
fi
