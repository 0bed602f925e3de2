#!/usr/bin/env bash
# Draws the game's icon (a battle unit on the map grid, firing) with ImageMagick and writes it in
# the hicolor sizes to assets/icons/hicolor/NxN/apps/cybrawl.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

big="$work/icon.png"
grid=()
for at in 48 80 112 144 176 208; do
  grid+=(-draw "line $at 24 $at 232" -draw "line 24 $at 232 $at")
done
convert -size 256x256 xc:none \
  -fill '#14202a' -stroke '#3fbf5f' -strokewidth 8 -draw 'roundrectangle 12,12 244,244 36,36' \
  -stroke '#24583a' -strokewidth 2 "${grid[@]}" \
  -stroke none -fill '#6a7d8c' -draw 'roundrectangle 66,104 174,212 14,14' \
  -fill '#c8d4dc' -draw 'roundrectangle 86,124 154,192 10,10' \
  -fill '#6a7d8c' -draw 'rectangle 112,52 128,126' \
  -fill '#ff4a2a' -draw 'circle 120,40 120,26' \
  -fill '#ffd23a' -draw 'circle 120,40 120,33' \
  -fill '#3fbf5f' -draw 'rectangle 60,104 72,212' -draw 'rectangle 168,104 180,212' \
  "$big"
for size in 16 24 32 48 64 128 256; do
  out="$root/assets/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$out"
  convert "$big" -resize "${size}x${size}" -strip "PNG32:$out/cybrawl.png"
done
echo "icons written under assets/icons/hicolor"
