#!/usr/bin/env bash
# Draws the stand-in example pictures of the first run with ImageMagick: a
# card whose bars grow frame by frame, in light and dark.
# They hold the place of the recorded clips of the app's own pages.
#
#   tools/make_onboarding_placeholder_gifs.sh [output folder]
#   tools/make_onboarding_placeholder_gifs.sh --bench <file>   one clip at scale 2 (1080 × 1000), 24 frames
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "${1:-}" = --bench ]; then
  frames=()
  for i in $(seq 0 23); do
    f="$work/bench-$i.png"
    convert -size 1080x1000 xc:'#f5f5f7' -fill white -draw "roundrectangle 60,60 1020,940 32,32" \
      -fill '#3a3a3c' -draw "rectangle 120,140 $((300 + i * 20)),168" -fill '#4f5bd5' \
      -draw "roundrectangle 120,240 $((160 + i * 34)),300 12,12" \
      -draw "roundrectangle 120,360 $((160 + i * 24)),420 12,12" \
      -fill '#e07a5f' -draw "roundrectangle 120,480 $((160 + i * 16)),540 12,12" \
      -fill '#81b29a' -draw "circle 800,760 800,$((700 - i * 4))" "$f"
    frames+=("$f")
  done
  convert -delay 4 -loop 1 "${frames[@]}" -layers Optimize "$2"
  exit 0
fi

out=${1:-$(cd "$(dirname "$0")/.." && pwd)/src/ui/onboarding/views/assets}
mkdir -p "$out"

draw_clip() {  # name scheme
  local name=$1 scheme=$2 bg fg card accent
  if [ "$scheme" = dark ]; then bg='#1c1c1e' card='#2c2c2e' fg='#e5e5ea' accent='#7d8cff'
  else bg='#f5f5f7' card='#ffffff' fg='#3a3a3c' accent='#4f5bd5'; fi
  local frames=()
  for i in $(seq 0 11); do
    local w=$((40 + i * 30)) f="$work/$name-$scheme-$i.png"
    convert -size 540x500 "xc:$bg" -fill "$card" -draw "roundrectangle 30,30 510,470 16,16" \
      -fill "$fg" -draw "rectangle 60,70 300,84" -fill "$accent" \
      -draw "roundrectangle 60,120 $((60 + w)),150 6,6" \
      -draw "roundrectangle 60,180 $((60 + w * 2 / 3)),210 6,6" \
      -draw "roundrectangle 60,240 $((60 + w / 2)),270 6,6" \
      -fill "$fg" -draw "rectangle 60,330 $((60 + i * 35)),338" "$f"
    frames+=("$f")
  done
  convert -delay 8 -loop 1 "${frames[@]}" -layers Optimize "$out/onboarding-$name-$scheme.gif"
}

for name in today-panel day streams insights plan you; do
  for scheme in light dark; do draw_clip "$name" "$scheme"; done
done

