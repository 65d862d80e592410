#!/usr/bin/env bash
# Records the first run's example pictures from this app's own pages: runs
# the built app on a private X display (Xvfb, openbox, a tray, private
# buses) at a pixel ratio of 2 over a copy of the example history
# (tools/make_example_history.sh: its journal and its calendar folder), in
# the history's zone with its clock at the history's "now" (faketime), once
# in the light and once in the dark appearance; opens the Today panel from
# the tray, the day page, Streams, Insights, Plan and You from the window's
# rail, takes a short run of frames of each while the pointer moves over it
# and the page moves a little way down and back, and encodes the twelve clips for a card of 540 × 500 at twice that in
# pixels (1080 × 1000) with ImageMagick and gifsicle into the files the app
# ships as resources (onboarding-<picture>-<scheme>.gif). The window is made
# as wide as its rail and a page of the card's proportion, so every page is
# seen whole from side to side, each clip from the page's top left.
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
for program in Xvfb openbox dbus-daemon sqlite3 xdotool trayer import convert gifsicle; do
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
faked_clock "$last_day $end_time" || { echo "record_onboarding_gifs: libfaketime is not installed" >&2; exit 1; }

window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
keys() { xdotool key --delay 150 "$@"; }

# How far down the page is moved at frame $1, in steps: at rest on its
# start for the first quarter of the clip, two steps down and back up, then
# at rest on its start again, where the clip ends and stays.
depth() {
  local q=$((frames / 4))
  case $(($1 - q)) in 0 | 3) echo 1 ;; 1 | 2) echo 2 ;; *) echo 0 ;; esac
}

# Frames of one window while the pointer crosses the page from its top left
# toward the middle; each frame is cropped to the page beside the rail (left
# offset $3) at the clips' 540 × 500 proportion and scaled to twice that in
# pixels. The page moves a little way down and back (`depth`): the wheel
# scrolls it, or with `crop` (a window that does not scroll, taller than
# the picture) the crop moves down 60 points a step. Every clip starts and
# ends on the page's top left. A page that neither scrolls nor has a hover
# of its own is given stops for the pointer (points from the page's top
# left), on its buttons, which light up under it.
record() {  # name window-id left-offset [crop] [x,y x,y ...]
  local name=$1 id=$2 left=$3 crop=${4:-} i now before=0 y
  local -a stops
  read -r -a stops <<<"${5:-}"
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  local width=$((WIDTH - left)) height=$HEIGHT
  if [ $((width * 500)) -gt $((height * 540)) ]; then width=$((height * 540 / 500)); else height=$((width * 500 / 540)); fi
  local spare_y=$((HEIGHT - height))
  echo "record_onboarding_gifs: $name: ${width}x${height} of a ${WIDTH}x${HEIGHT} window" >&2
  for i in $(seq 0 $((frames - 1))); do
    if [ "${#stops[@]}" -gt 0 ]; then
      local stop=${stops[$((i * ${#stops[@]} / frames))]}
      xdotool mousemove $((X + left + ${stop%,*} * ratio)) $((Y + ${stop#*,} * ratio))
    else
      xdotool mousemove $((X + left + 60 * ratio + i * width / (2 * frames))) \
        $((Y + 120 * ratio + i * height / (2 * frames)))
    fi
    now=$(depth "$i") y=0
    if [ -n "$crop" ]; then
      y=$((now * 60 * ratio)) && [ "$y" -le "$spare_y" ] || y=$spare_y
    elif [ "$now" -gt "$before" ]; then
      xdotool click 5
    elif [ "$now" -lt "$before" ]; then
      xdotool click 4
    fi
    before=$now
    sleep 0.25
    # A step just before each frame: a pointer at rest would bring up a
    # tooltip.
    xdotool mousemove_relative 1 1
    import -window "$id" -crop "${width}x${height}+$left+$y" +repage \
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
  "${clock[@]}" "$app" >"$scratch/app-$scheme.log" 2>&1 & pid=$!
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
  # Taller than the picture, and not scrolled: the crop moves down and back.
  record today-panel "$(window 'Orlune Today')" 0 crop
  encode today-panel "$scheme"
  keys Escape

  # The window, on the day page; then the rail's pages one after another.
  "${clock[@]}" "$app" >/dev/null 2>&1 || true
  for _ in $(seq 50); do [ -n "$(window Orlune)" ] && break; sleep 0.2; done
  main=$(window Orlune)
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  rail=$((${ORLUNE_GIF_RAIL_WIDTH:-200} * ratio))
  # As tall as the app opens it, and as wide as the rail and a page of the
  # picture's proportion: every page is seen whole from side to side (the
  # plan's week from Monday to its review) without a pan across it.
  eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(WIDTH|HEIGHT)=')"
  timeout 10 xdotool windowsize --sync "$main" $((rail + (HEIGHT * 540 + 499) / 500)) "$HEIGHT" || true
  sleep 3
  record day "$main" "$rail"
  encode day "$scheme"
  # The rail's items, from the window's top left: STREAMS, INSIGHTS, PLAN, YOU.
  y=190
  for page in streams insights plan you; do
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool mousemove --window "$main" $((178 * ratio)) $((y * ratio)) click 1
    y=$((y + 37))
    sleep 3
    # The plan's week fits the page: the pointer rests on its review's
    # Agree, Skip and Next buttons in turn.
    if [ "$page" = plan ]; then record plan "$main" "$rail" "" "720,441 794,441 944,502"; else record "$page" "$main" "$rail"; fi
    encode "$page" "$scheme"
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
done
ls -l "$out"/onboarding-*.gif
du -ch "$out"/onboarding-*.gif | tail -1
