#!/usr/bin/env bash
# Builds lantbx and runs it on the bundled samples: converts a slide to DXF and
# to HPGL, builds a library and lists it. Output lands in demo-out/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=Release
out="$top/demo-out"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
"$top/build/tools/mksamples" .
lantbx="$top/build/slide/lantbx"
run() { echo "\$ lantbx $*"; "$lantbx" "$@" </dev/null; echo; }
run c plan
run cb gear
run h plan
run he gear
run i demo plan gear oldplan
run a demo bigplan
run w demo
run l demo
echo
ls -l "$out"
