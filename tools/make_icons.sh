#!/usr/bin/env bash
# Makes the desktop icons desktop/icons/veldrix-N.png (N = 16 ... 256): the unit cell the
# program's own page writer draws (vxprobe icon, an EPS page), rendered by Ghostscript with
# soft edges and scaled by ImageMagick. The icons are committed; run this after a change to
# output/appicon.cpp.
# Usage: bash tools/make_icons.sh PATH/TO/vxprobe
set -euo pipefail
probe=${1:?usage: bash tools/make_icons.sh PATH/TO/vxprobe}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/desktop/icons
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$probe" icon "$tmp/icon.eps" --size 1024
# 1024 dots at 300 dpi: 1024 pixels at 300 pixels an inch.
gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pngalpha -r300 -dTextAlphaBits=4 \
   -dGraphicsAlphaBits=4 -sOutputFile="$tmp/icon.png" "$tmp/icon.eps"
mkdir -p "$out"
for n in 16 22 24 32 48 64 128 256; do
    convert "$tmp/icon.png" -background none -gravity center -extent 1024x1024 -resize "${n}x${n}" \
        -strip "PNG32:$out/veldrix-$n.png"
done
ls -l "$out"
