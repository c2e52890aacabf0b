#!/bin/sh
# Whole-process comparison with hp2xx: the first drawing of a 50 MB HPGL
# plot on the headless 640 x 480 screen beside hp2xx drawing the same file
# to a PNG of that size; time (wall and CPU: on a busy machine the CPU time
# is the steadier figure), MB/s, peak memory of each, and the ratio.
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
  user=$(sed -n 's/.*User time (seconds): //p' "$scratch/time.txt")
  sys=$(sed -n 's/.*System time (seconds): //p' "$scratch/time.txt")
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
  echo "$label: ${secs} s wall, ${cpu} s CPU, $(awk -v b="$size" -v s="$cpu" 'BEGIN { printf "%.1f", b / 1e6 / s }') MB/s of CPU time, peak ${rss} KiB"
  last=$cpu
  last_wall=$secs
}
DOSPC_SCREEN=headless measure "screen" "$bench" --draw "$plot"
ours=$last
ours_wall=$last_wall
if command -v hp2xx >/dev/null 2>&1; then
  # 162.56 x 121.92 mm at 100 dpi: 640 x 480 pixels.
  measure "hp2xx png" hp2xx -q -m png -w 162.56 -h 121.92 -d 100 -f "$scratch/hp2xx.png" "$plot"
  awk -v a="$last" -v b="$ours" -v c="$last_wall" -v d="$ours_wall" \
    'BEGIN { printf "ratio hp2xx / screen: %.1f in CPU time, %.1f in wall time\n", a / b, c / d }'
else
  echo "hp2xx not installed: no comparison"
fi
