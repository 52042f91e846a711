#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that building, testing and running Trelvo need.
# Safe to run again: packages that are already installed are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git libtsan2
  clang libclang-rt-14-dev clang-format clang-tidy
  libglfw3-dev libimgui-dev libstb-dev libgl-dev
  nlohmann-json3-dev libsimdjson-dev
  libgtk-3-dev libfontconfig-dev fonts-dejavu-core
  libcairo2-dev libpango1.0-dev libfftw3-dev libtomlplusplus-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick libx11-dev
  poppler-utils xdg-utils desktop-file-utils librsvg2-bin x11-xserver-utils
  scdoc lintian dpkg-dev appstream
  parallel
  libsoci-dev libboost-dev libsqlite3-dev libpq-dev libssl-dev postgresql-15
  tesseract-ocr tesseract-ocr-rus
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
