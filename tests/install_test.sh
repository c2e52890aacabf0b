#!/usr/bin/env bash
# install_test.sh BUILD_DIR PREFIX: installs the build into PREFIX (removed
# afterwards) and checks what a user of the installed programs finds there.
set -euo pipefail
build=$1
prefix=$2
command -v man >/dev/null || { echo "man is not installed"; exit 77; }
rm -rf "$prefix"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail=0
for f in bin/lantbx bin/quilrn bin/QUILRN.EMU bin/QUILRN.HLP share/man/man1/lantbx.1 share/man/man1/quilrn.1; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; fail=1; }
done
for page in "$prefix"/share/man/man1/*.1; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    fail=1
  fi
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || { echo "$page: no EXIT STATUS section"; fail=1; }
done
# The installed program finds its side files beside it: a translation from
# elsewhere shows its help page and reports no error.
mkdir -p "$prefix/work"
echo 'IN;SP1;PU0,0;PD100,100;' >"$prefix/work/PART1.PLT"
if ! err=$(cd "$prefix/work" && DOSPC_SCREEN=headless DOSPC_KEYS='{Enter}' "$prefix/bin/quilrn" -D part1 2>&1 >/dev/null); then
  echo "installed quilrn -D failed: $err"
  fail=1
fi
[ -z "$err" ] || { echo "installed quilrn -D: $err"; fail=1; }
[ -s "$prefix/work/PART1.DXF" ] || { echo "installed quilrn -D wrote no DXF"; fail=1; }
exit $fail
