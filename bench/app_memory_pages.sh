#!/usr/bin/env bash
# The app's memory with everything opened once over a large history: as
# bench/app_memory.sh, on a real X display (xcb) with a tray (trayer), then
# the window's pages one after another from the rail (Streams, Insights,
# Plan, You, Settings, back to the day), the day's detail overlay from its
# first card (on the day the window opens on), and the Today panel from the
# tray. Prints the resident memory
# (VmRSS) and its peak (VmHWM) after each step. Target: under 150 MB.
#
#   bench/app_memory_pages.sh [path/to/orlune] [history.db] [settle seconds]
#   ORLUNE_MEMORY_SHOTS=<folder>  also keeps a screenshot after each step
#   ORLUNE_MEMORY_TRACE=<file>    also writes the resident memory every tenth of
#                                 a second: milliseconds, MB and the step it is in
#   ORLUNE_MEMORY_SMAPS=<folder>  also keeps /proc/<pid>/smaps at the end
#   ORLUNE_MEMORY_WRAPPER=<cmd>   runs the app under a profiler (heaptrack -o <file>)
#   APP_MEMORY_PAGES_REAL_CLOCK=1 runs the app on the real clock (else, as
#                                 bench/app_ui_thread.sh, its clock starts at
#                                 the history's end, so its last day is today)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/bin/orlune}
# The history as the app leaves it once it has caught up (bench/settled_history.sh
# makes it), else as its first launch linked it, else as generated.
history=${2:-$(ls -t /tmp/orlune-bench/year-1000000-*-settled-by-app.db 2>/dev/null | head -1 ||
  true)}
[ -n "$history" ] || history=$(ls -t /tmp/orlune-bench/year-1000000-*-linked-by-app.db \
  /tmp/orlune-bench/year-1000000-*.db 2>/dev/null | head -1 || true)
settle=${3:-8}
shots=${ORLUNE_MEMORY_SHOTS:-}
[ -x "$app" ] || { echo "app_memory_pages: no app at $app" >&2; exit 1; }
[ -f "$history" ] || { echo "app_memory_pages: no history database (pass one)" >&2; exit 1; }
for program in Xvfb openbox dbus-daemon sqlite3 xdotool trayer; do
  command -v "$program" >/dev/null || { echo "app_memory_pages: $program is not installed" >&2; exit 1; }
done
desktop_screen=1600x1000x24
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"
export QT_QPA_PLATFORM=xcb
[ -n "$shots" ] && mkdir -p "$shots"

trayer --edge top --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
  --transparent false >/dev/null 2>&1 & pids+=($!)

db=$scratch/data/Orlune/journal.db
cp "$history" "$db"
blocks=$(sqlite3 -readonly "$db" "SELECT COUNT(*) FROM blocks")
sqlite3 "$db" "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1'), \
  ('recordingConsented', '1')"

# The app's clock starts a few minutes after the history's last block: its
# last day is today, and the launch's passes find the history caught up as
# the app left it, instead of a history reaching past today.
clock=()
if [ -z "${APP_MEMORY_PAGES_REAL_CLOCK:-}" ]; then
  start=$(sqlite3 -readonly "$db" "SELECT datetime(MAX(end_ts) / 1000 + 300, 'unixepoch', 'localtime') FROM blocks")
  if faked_clock "$start"; then
    echo "app_memory_pages: the app's clock starts at $start"
  else
    echo "app_memory_pages: libfaketime is not installed: the app runs on the real clock"
  fi
fi

# A profiler may wrap the app (ORLUNE_MEMORY_WRAPPER="heaptrack -o <file>"):
# the app is then its child.
# shellcheck disable=SC2086
"${clock[@]}" ${ORLUNE_MEMORY_WRAPPER:-} "$app" >"$scratch/app.log" 2>&1 & pid=$!
pids+=("$pid")
started=$pid
if [ -n "${ORLUNE_MEMORY_WRAPPER:-}" ]; then
  for _ in $(seq 100); do
    child=$(pgrep -P "$started" -x "$(basename "$app")" || true)
    [ -n "$child" ] && { pid=$child; pids+=("$pid"); break; }
    sleep 0.1
  done
fi
for _ in $(seq 900); do
  [ "$(sqlite3 -readonly "$db" "SELECT value FROM meta WHERE key = 'captureStopCause'" 2>/dev/null)" = running ] \
    && break
  kill -0 "$pid" 2>/dev/null || { echo "app_memory_pages: the app ended:" "$(cat "$scratch/app.log")" >&2; exit 1; }
  sleep 0.2
done

echo "app_memory_pages: ${blocks} blocks from $(basename "$history")"
echo launched >"$scratch/step"
if [ -n "${ORLUNE_MEMORY_TRACE:-}" ]; then
  traced=$(date +%s%N)
  while kill -0 "$pid" 2>/dev/null; do
    awk -v ms=$((($(date +%s%N) - traced) / 1000000)) -v step="$(cat "$scratch/step" 2>/dev/null)" \
      '/^VmRSS:/ { printf "%d %.0f %s\n", ms, $2 / 1024, step }' "/proc/$pid/status" 2>/dev/null || true
    sleep 0.1
  done >"$ORLUNE_MEMORY_TRACE" &
  pids+=($!)
fi
shoot() {  # the screen into $1
  if command -v import >/dev/null && import -version >/dev/null 2>&1; then
    import -display "$DISPLAY" -window root "$1" 2>/dev/null || true
  else
    python3 "$root/bench/tools/screen_settle.py" --shot "$1" 2>/dev/null || true
  fi
}
step=0
measure() {  # what was just opened
  sleep "$settle"
  step=$((step + 1))
  printf 'app_memory_pages: %-22s ' "$1"
  awk '/^(VmRSS|VmHWM):/ { printf "%s %.1f MB  ", $1, $2 / 1024 }' "/proc/$pid/status"
  echo
  [ -z "$shots" ] || shoot "$shots/memory-$step-${1// /-}.png"
}
# The step the trace is in: what is being opened.
opening() { echo "$1" >"$scratch/step"; }
keys() { xdotool key --delay 150 "$@"; }
window() { xdotool search --onlyvisible --name '^Orlune$' | head -1; }

measure "launched"
# A second start opens the running app's window at the latest recorded day
# (today's when the history reaches it).
opening "window (day)"
"${clock[@]}" "$app" >"$scratch/second.log" 2>&1 || true
for _ in $(seq 50); do [ -n "$(window)" ] && break; sleep 0.2; done
[ -n "$(window)" ] || { echo "app_memory_pages: the window did not open" >&2; exit 1; }
xdotool windowactivate --sync "$(window)" 2>/dev/null || true
measure "window (day)"
# The window opens on the latest recorded day (today may hold nothing when
# the history ended before it): its first card opens its detail overlay,
# Escape closes it.
opening "detail overlay"
xdotool mousemove --window "$(window)" 555 320 click 1
measure "detail overlay"
opening "overlay closed"
keys Escape
measure "overlay closed"
# The rail's items stand at the window's left: TODAY 151 below its top,
# then one every 37 pixels, SETTINGS at its foot.
for page in streams:157,188 insights:157,225 plan:176,262 you:178,299 settings:156,908; do
  xy=${page#*:}
  opening "${page%%:*}"
  xdotool mousemove --window "$(window)" "${xy%,*}" "${xy#*,}" click 1
  measure "${page%%:*}"
done
# Back to the day: the rail's TODAY.
opening "day again"
xdotool mousemove --window "$(window)" 168 151 click 1
measure "day again"
# The tray item: a click opens the Today panel.
tray=$(xdotool search --name '^panel$' getwindowgeometry --shell 2>/dev/null || true)
if [ -n "$tray" ]; then
  eval "$(echo "$tray" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  opening "today panel"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  measure "today panel"
else
  echo "app_memory_pages: no tray; the panel was not opened"
fi
[ -z "${ORLUNE_MEMORY_SMAPS:-}" ] || cp "/proc/$pid/smaps" "$ORLUNE_MEMORY_SMAPS/smaps-$pid.txt"
kill -TERM "$pid"; wait "$started" || true
grep -q "recording state recording" "$scratch/app.log" || echo "app_memory_pages: recording never started:" \
  "$(cat "$scratch/app.log")"
