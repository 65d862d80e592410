#!/usr/bin/env bash
# Draws the stand-in example pictures and the splash of the first run with
# ImageMagick: a card whose bars grow frame by frame, in light and dark.
# They hold the place of the recorded clips of the app's own pages.
#
#   tools/make_onboarding_placeholder_gifs.sh [output folder]
set -euo pipefail
out=${1:-$(cd "$(dirname "$0")/.." && pwd)/src/ui/onboarding/views/assets}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

splash=()
for i in $(seq 0 9); do
  f="$work/splash-$i.png"
  convert -size 400x237 xc:white -fill '#4f5bd5' -draw "circle 200,118 200,$((118 - 20 - i * 6))" "$f"
  splash+=("$f")
done
convert -delay 10 -loop 0 "${splash[@]}" "$out/splash.gif"
