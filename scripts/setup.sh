#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs the Debian packages that are
# missing (through sudo when not root), then configures and builds in Release
# into build/. Safe to run again: nothing present is installed twice.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev
  libsqlcipher-dev libsimpleini-dev libgif-dev
  libespeak-ng-dev espeak-ng-data
  libfreexl-dev libquazip1-qt6-dev
  qt6-translations-l10n fonts-wqy-microhei xvfb xauth desktop-file-utils
  clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"
