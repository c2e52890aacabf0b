#!/bin/sh
# Whole-process comparison with hp2xx on the 50 MB benchmark plot: time and
# peak memory of a translation to ASCII DXF, binary DXF and hp2xx's DXF.
# Usage: bench/plot_translate_bench.sh BUILD_DIR [SCRATCH_DIR]
set -eu
build=${1:?build directory}
scratch=${2:-${TMPDIR:-/tmp}/plot_translate_cmp}
bench="$build/bench/plot_translate_bench"
mkdir -p "$scratch"
plot="$scratch/BENCH.PLT"
[ -s "$plot" ] || "$bench" --make-plot "$plot"
size=$(stat -c %s "$plot")
measure() {  # label, command...
  label=$1; shift
  /usr/bin/time -v "$@" >/dev/null 2>"$scratch/time.txt"
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$scratch/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$scratch/time.txt")
  secs=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  echo "$label: ${secs} s, $(awk -v b="$size" -v s="$secs" 'BEGIN { printf "%.1f", b / 1e6 / s }') MB/s, peak ${rss} KiB"
}
measure "ascii dxf " "$bench" --translate "$plot" "$scratch"
measure "binary dxf" "$bench" --translate "$plot" "$scratch" b
# The program as a user runs it: headless, scripted past the opening page.
quilrn="$build/plot/quilrn"
if [ -x "$quilrn" ]; then
  rm -f "$scratch/BENCH.DXF"
  (cd "$scratch" && DOSPC_SCREEN=headless DOSPC_KEYS='{Esc}' measure "quilrn -D " "$quilrn" -D BENCH.PLT)
fi
if command -v hp2xx >/dev/null 2>&1; then
  measure "hp2xx dxf " hp2xx -q -m dxf -f "$scratch/hp2xx.dxf" "$plot"
else
  echo "hp2xx not installed: no comparison"
fi
