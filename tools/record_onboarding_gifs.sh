#!/usr/bin/env bash
# Records the first run's example pictures from this app's own pages: runs
# the built app on a private X display (Xvfb, openbox, a tray, private
# buses) at a pixel ratio of 2 over a copy of the example history
# (tools/make_example_history.sh: its journal and its calendar folder), in
# the history's zone with its clock at the history's "now" (faketime), once
# in the light and once in the dark appearance; opens the Today panel from
# the tray, the day page, Streams, Insights, Plan and You from the window's
# rail, takes a short run of frames of each while the pointer moves over it
# and the page scrolls, and encodes the twelve clips for a card of 540 × 500
# at twice that in pixels (1080 × 1000) with ImageMagick and gifsicle into
# the files the app ships as resources (onboarding-<picture>-<scheme>.gif).
#
#   tools/record_onboarding_gifs.sh [path/to/orlune] [example history folder] [output folder]
#   (default: build/rel/bin/orlune, the example history made with that
#   build, src/ui/onboarding/views/assets)
# The splash is not recorded: it draws the app's icon.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/rel/bin/orlune}
history=${2:-}
out=${3:-$root/src/ui/onboarding/views/assets}
# Twelve frames 70 ms apart: each clip plays in under a second.
frames=${ORLUNE_GIF_FRAMES:-12}
[ -x "$app" ] || { echo "record_onboarding_gifs: no app at $app" >&2; exit 1; }
# Its own tools are not needed to build or test the app, so they have their
# own list.
"$root/scripts/install-deps" "$root/scripts/recording-tool-packages.txt"
for program in Xvfb openbox dbus-daemon sqlite3 xdotool trayer faketime import convert gifsicle; do
  command -v "$program" >/dev/null || { echo "record_onboarding_gifs: $program is not installed" >&2; exit 1; }
done
[ -n "$history" ] || history=$("$root/tools/make_example_history.sh" "$(dirname "$(dirname "$app")")")
[ -f "$history/settled/Orlune/journal.db" ] && [ -f "$history/now" ] ||
  { echo "record_onboarding_gifs: no example history at $history" >&2; exit 1; }
read -r _ last_day end_time zone <"$history/now"
mkdir -p "$out"
# Twice the card's points in pixels, as a high-density screen shows it.
ratio=2
desktop_screen=$((1600 * ratio))x$((1000 * ratio))x24
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$ratio TZ=$zone

trayer --edge top --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
  --transparent false >/dev/null 2>&1 & pids+=($!)

# The history's "now", its last day's afternoon: the pages show its figures.
clock="@$last_day $end_time"

window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
keys() { xdotool key --delay 150 "$@"; }

# Frames of one window: the pointer crosses the page from its top left
# toward the middle (with `hover`; otherwise it only passes by), the wheel
# scrolls the last few frames; each frame is cropped to the page beside the
# rail (left offset $3) at the clips' 540 × 500 proportion and scaled to
# twice that in pixels. With `pan`, the crop moves from the page's top left
# to its bottom right over the frames, so that a page wider or taller than
# the picture is seen whole.
record() {  # name window-id left-offset [hover] [pan]
  local name=$1 id=$2 left=$3 hover=${4:-} pan=${5:-} i
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  local width=$((WIDTH - left)) height=$HEIGHT
  if [ $((width * 500)) -gt $((height * 540)) ]; then width=$((height * 540 / 500)); else height=$((width * 500 / 540)); fi
  local spare_x=$((WIDTH - left - width)) spare_y=$((HEIGHT - height)) x=0 y=0
  echo "record_onboarding_gifs: $name: ${width}x${height} of a ${WIDTH}x${HEIGHT} window" >&2
  for i in $(seq 0 $((frames - 1))); do
    xdotool mousemove $((X + left + 60 * ratio + i * width / (2 * frames))) \
      $((Y + 120 * ratio + i * height / (2 * frames)))
    [ -z "$pan" ] && [ "$i" -ge $((frames - 4)) ] && xdotool click 5
    # Off the page between frames unless its hover is the picture: a
    # resting pointer would bring up tooltips.
    [ -n "$hover" ] || xdotool mousemove 0 "$((Y + HEIGHT - 2))"
    sleep 0.25
    if [ -n "$pan" ]; then x=$((i * spare_x / (frames - 1))) y=$((i * spare_y / (frames - 1))); fi
    import -window "$id" -crop "${width}x${height}+$((left + x))+$y" +repage \
      -resize $((540 * ratio))x$((500 * ratio))! "$scratch/$name-$(printf %02d "$i").png"
  done
}

encode() {  # name scheme
  convert -delay 7 -loop 1 "$scratch/$1"-*.png -layers Optimize "$scratch/$1.gif"
  gifsicle -O3 --colors 128 --lossy=30 "$scratch/$1.gif" -o "$out/onboarding-$1-$2.gif" 2>/dev/null ||
    gifsicle -O3 --colors 128 "$scratch/$1.gif" -o "$out/onboarding-$1-$2.gif"
  rm -f "$scratch/$1"-*.png "$scratch/$1.gif"
}

for scheme in light dark; do
  rm -rf "$scratch/data" && cp -a "$history/settled" "$scratch/data"
  db=$scratch/data/Orlune/journal.db
  sqlite3 "$db" "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1'), \
    ('recordingConsented', '1'), ('appearanceTheme', '$scheme')"
  DONT_FAKE_MONOTONIC=1 faketime -f "$clock" "$app" >"$scratch/app-$scheme.log" 2>&1 & pid=$!
  pids+=("$pid")
  for _ in $(seq 900); do
    [ "$(sqlite3 -readonly "$db" "SELECT value FROM meta WHERE key = 'captureStopCause'" 2>/dev/null)" = running ] \
      && break
    kill -0 "$pid" 2>/dev/null || { echo "record_onboarding_gifs: the app ended:" "$(cat "$scratch/app-$scheme.log")" >&2; exit 1; }
    sleep 0.2
  done
  sleep 3

  # The Today panel, from the tray item.
  eval "$(xdotool search --name '^panel$' getwindowgeometry --shell | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  # Recorded from its first frame on, as it opens and fills in.
  for _ in $(seq 100); do [ -n "$(window 'Orlune Today')" ] && break; sleep 0.05; done
  # Taller than the picture: seen from its top to its bottom.
  record today-panel "$(window 'Orlune Today')" 0 hover pan
  encode today-panel "$scheme"
  keys Escape

  # The window, on the day page; then the rail's pages one after another.
  DONT_FAKE_MONOTONIC=1 faketime -f "$clock" "$app" >/dev/null 2>&1 || true
  for _ in $(seq 50); do [ -n "$(window Orlune)" ] && break; sleep 0.2; done
  main=$(window Orlune)
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  sleep 3
  rail=$((${ORLUNE_GIF_RAIL_WIDTH:-200} * ratio))
  record day "$main" "$rail" hover
  encode day "$scheme"
  # The rail's items, from the window's top left: STREAMS, INSIGHTS, PLAN, YOU.
  y=190
  for page in streams insights plan you; do
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool mousemove --window "$main" $((178 * ratio)) $((y * ratio)) click 1
    y=$((y + 37))
    sleep 3
    # The plan's week is wider than the picture: its review comes in.
    if [ "$page" = plan ]; then record plan "$main" "$rail" "" pan; else record "$page" "$main" "$rail"; fi
    encode "$page" "$scheme"
  done
  # faketime runs the app as its child.
  kill -TERM "$(pgrep -P "$pid" -x "$(basename "$app")")" 2>/dev/null || true
  wait "$pid" || true
done
ls -l "$out"/onboarding-*.gif
du -ch "$out"/onboarding-*.gif | tail -1
