#!/usr/bin/env bash
# Builds and runs every test: the normal build, the ASan+UBSan build (both
# with warnings as errors), and each fuzz target for a bounded time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-20}

echo "== normal build"
"$top/scripts/build.sh" "$top/build" -DDOSPC_WERROR=ON
ctest --test-dir "$top/build" -j "$jobs" --output-on-failure

echo "== sanitizer build (ASan + UBSan)"
"$top/scripts/build.sh" "$top/build-asan" -DDOSPC_SANITIZE=ON -DDOSPC_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DDOSPC_WERROR=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$top/.lsan-suppress" \
  ctest --test-dir "$top/build-asan" -j "$jobs" --output-on-failure --label-exclude slow

echo "== fuzzing (${fuzz_seconds}s a target)"
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DDOSPC_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build-fuzz" -j "$jobs" --target fuzzers
for target in "$top"/build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$top/build-fuzz/fuzz-corpus/$name"
  mkdir -p "$corpus"
  echo "-- $name"
  seeds=()
  for dir in "$top/fuzz/seeds/$name" "$top/fuzz/regressions/$name"; do
    if [ -d "$dir" ]; then seeds+=("$dir"); fi
  done
  # A crash input lands in build-fuzz/artifacts/, to be kept as a regression.
  mkdir -p "$top/build-fuzz/artifacts/$name"
  "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=0 \
    -artifact_prefix="$top/build-fuzz/artifacts/$name/" \
    "$corpus" "${seeds[@]}" 2>"$top/build-fuzz/$name.log" || {
      tail -50 "$top/build-fuzz/$name.log"
      echo "fuzz target $name failed"
      exit 1
    }
  grep -E '^(#[0-9]+|Done)' "$top/build-fuzz/$name.log" | tail -1 || true
done
echo "all test stages passed"
