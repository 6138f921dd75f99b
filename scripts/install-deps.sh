#!/usr/bin/env bash
# Installs the Debian packages that are missing, as root or, for a normal user, through sudo.
# Usage: scripts/install-deps.sh [program|tests]
#   program (the default): what building and running the program needs (scripts/run.sh);
#   tests: that and what the tests, the benchmarks and the table generators need besides
#          (scripts/test.sh, .ci/run): the virtual X server and window manager the GUI tests
#          run under, their X tools, OCR and image tools, the checks of the installed desktop
#          files and manual pages, and Debian's Python modules the checks compare with.
set -euo pipefail
# cups-bsd gives lpr, the spooler File > Print hands its job to.
program=(cmake g++ make ninja-build lld pkg-config libwxgtk3.2-dev libpng-dev libtiff-dev libgtk-3-dev cups-bsd)
tests=(libgtest-dev xvfb xauth xdotool x11-utils openbox imagemagick ghostscript tesseract-ocr
       libxfixes-dev libxcursor-dev desktop-file-utils shared-mime-info groff-base man-db
       python3 python3-spglib python3-gemmi python3-numpy python3-scipy python3-pycifrw python3-shelxfile python3-cctbx)
case "${1:-program}" in
program) pkgs=("${program[@]}") ;;
tests) pkgs=("${program[@]}" "${tests[@]}") ;;
*) echo "usage: $0 [program|tests]" >&2; exit 2 ;;
esac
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
