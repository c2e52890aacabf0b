#!/usr/bin/env bash
# Installs everything the build, the tests and the peers used in tests need,
# on a fresh Debian machine, as root.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev zlib1g-dev console-data
  python3 python3-ezdxf python3-serial hp2xx xvfb xdotool time
  libtelnet-dev ghostscript imagemagick man-db groff-base socat
  ser2net
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
