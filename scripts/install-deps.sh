#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the table generators need.
# Works as root and, for a normal user, through sudo. Installs only what is missing.
set -euo pipefail
pkgs=(cmake g++ make ninja-build lld pkg-config libwxgtk3.2-dev libpng-dev libtiff-dev libgtest-dev
      libgtk-3-dev xvfb xauth xdotool x11-utils openbox imagemagick ghostscript tesseract-ocr
      libxfixes-dev libxcursor-dev
      python3 python3-spglib python3-gemmi python3-numpy python3-pycifrw python3-shelxfile python3-cctbx)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
