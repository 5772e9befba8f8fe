#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, test and run.
# Safe to run again: only missing packages are installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libgl-dev            # Qt 6 Widgets
  libgtest-dev libgmock-dev libbenchmark-dev
  libmodbus-dev                     # independent Modbus peer for tests and benchmarks
  libudev-dev                       # serial device information
  clang libclang-rt-14-dev          # libFuzzer targets
  lld                               # the faster linker the builds take when it is there
  clang-tidy-14 cppcheck            # the static checks (scripts/tidy.sh)
  fonts-wqy-zenhei                  # shows Traditional and Simplified Chinese
  xvfb xauth                        # a virtual display for the demo without a desktop
  python3                           # the panel generators (a test checks they write the committed files)
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
