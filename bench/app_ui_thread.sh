#!/usr/bin/env bash
# The app's user-interface thread over a large history, whole app on a real
# X display (xcb) with openbox and a tray: how long the launch takes to show
# the window with the day's content, how long each page's first visit takes
# to settle, the longest turn of the main loop in each phase (its
# ORLUNE_MAIN_LOOP_PROBE marks: launch, the detail overlay, the Streams
# page's first visit, the other pages' first visits, recording), how often
# the main thread used the database, the peak memory with every page opened
# once, the CPU while the window shows Today and the app records, and how
# long SIGTERM takes to end it. A window has settled when its pixels stay
# unchanged for a while (bench/tools/window_settle, built with the
# benchmarks); its time is that of its last change.
#
#   bench/app_ui_thread.sh [path/to/orlune] [history.db] [idle seconds]
#
# The history is one made and linked by the app, settled as the app leaves
# it (bench/settled_history.sh); default: the 1 M-block one. Prints one
# "app_ui_thread: <figure>: <value>" line per figure; run it once with the
# 100 k-block history and once with the 1 M-block one for the table.
# Targets: window < 0.5 s warm, every turn <= 16 ms, You page < 100 ms,
# Streams page < 150 ms, peak RSS < 150 MB, idle CPU < 0.5 % of a core,
# SIGTERM -> exit < 1 s.
#   APP_UI_THREAD_MEMORY_TRACE=<file>  also writes the resident memory every
#                                      twentieth of a second from the launch:
#                                      milliseconds, MB, peak MB and the phase
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/rel/bin/orlune}
history=${2:-$(ls -t /tmp/orlune-bench/year-1000000-*-settled-by-app.db 2>/dev/null | head -1 || true)}
idle=${3:-60}
settle=${WINDOW_SETTLE:-$(dirname "$app")/window_settle}
[ -x "$app" ] || { echo "app_ui_thread: no app at $app" >&2; exit 1; }
[ -x "$settle" ] || { echo "app_ui_thread: no window_settle at $settle (build the benchmarks)" >&2; exit 1; }
[ -f "$history" ] || { echo "app_ui_thread: no history database (pass one)" >&2; exit 1; }
for program in Xvfb openbox dbus-daemon sqlite3 xdotool trayer; do
  command -v "$program" >/dev/null || { echo "app_ui_thread: $program is not installed" >&2; exit 1; }
done
desktop_screen=1600x1000x24
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"
export QT_QPA_PLATFORM=xcb
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
  --transparent false >/dev/null 2>&1 & pids+=($!)

# The pointer rests in the screen's top left corner, over the rail's empty
# top, as in bench/app_launch_window.sh: at the screen's centre it would lie
# over a day card, whose hover fades in its insight card after the launch.
xdotool mousemove 0 0

db=$scratch/data/Orlune/journal.db
cp "$history" "$db"
# Read once, so that the launch finds the file in the page cache (warm).
cat "$db" >/dev/null
blocks=$(sqlite3 -readonly "$db" "SELECT COUNT(*) FROM blocks")
sqlite3 "$db" "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1'), \
  ('recordingConsented', '1')"
say() { echo "app_ui_thread: $*"; }
say "history: $blocks blocks from $(basename "$history")"
# The app's clock starts a few minutes after the history's last block, so
# that its last day is today: Today then shows a recorded day and the
# recording goes on at its end (APP_UI_THREAD_REAL_CLOCK=1: the real clock,
# and an empty Today when the history ended before it).
clock=()
if [ -z "${APP_UI_THREAD_REAL_CLOCK:-}" ]; then
  start=$(sqlite3 -readonly "$db" "SELECT datetime(MAX(end_ts) / 1000 + 300, 'unixepoch', 'localtime') FROM blocks")
  if faked_clock "$start"; then
    say "the app's clock starts at $start"
  else
    say "libfaketime is not installed: the app runs on the real clock"
  fi
fi

log=$scratch/app.log
started=$(date +%s%N)
ORLUNE_MAIN_LOOP_PROBE=${APP_UI_THREAD_PROBE:-1} "${clock[@]}" "$app" >"$log" 2>&1 & pid=$!
pids+=("$pid")
# The phase the memory trace is in: what runs or is being opened.
phase() { echo "$*" >"$scratch/phase"; }
phase launch
if [ -n "${APP_UI_THREAD_MEMORY_TRACE:-}" ]; then
  while kill -0 "$pid" 2>/dev/null; do
    awk -v ms=$((($(date +%s%N) - started) / 1000000)) -v phase="$(cat "$scratch/phase" 2>/dev/null)" \
      '/^VmHWM:/ { peak = $2 } /^VmRSS:/ { printf "%d %.0f %.0f %s\n", ms, $2 / 1024, peak / 1024, phase }' \
      "/proc/$pid/status" 2>/dev/null || true
    sleep 0.05
  done >"$APP_UI_THREAD_MEMORY_TRACE" &
  pids+=($!)
fi
# The longest turn of the phase that ends now, from the probe's mark.
marks=0
mark() {
  marks=$((marks + 1))
  kill -USR1 "$pid"
  for _ in $(seq 50); do
    [ "$(grep -c 'since the last mark' "$log")" -ge "$marks" ] && break
    sleep 0.1
  done
  local line
  line=$(grep 'since the last mark' "$log" | sed -n "${marks}p")
  markTurn=$(echo "$line" | sed -E 's/.*longest turn ([0-9]+) ms.*/\1/')
  markUses=$(echo "$line" | sed -nE 's/.*main thread: ([0-9]+) uses, longest wait ([0-9]+) ms, longest use ([0-9]+) ms.*/\1 \2 \3/p')
  say "longest main-loop turn, $1: $markTurn ms"
  say "database on the main thread, $1: $(echo "$line" | sed -nE 's/.*main thread: (.*)$/\1/p')"
}

# Launch -> window: the window is asked for as soon as the app answers a
# second start (as a click on the app's icon would), and it has shown the
# day's content when its pixels settle.
"$settle" --name Orlune --since-realtime-ns "$started" --quiet-ms 1500 --timeout-ms 120000 \
  >"$scratch/launch.settle" 2>&1 & watcher=$!
# (once the app holds its name on the session bus: a second start before
# that would itself become the app).
for _ in $(seq 600); do
  busctl --address="$DBUS_SESSION_BUS_ADDRESS" list 2>/dev/null | grep -q '^app\.orlune\.Orlune ' && break
  kill -0 "$pid" 2>/dev/null || { echo "app_ui_thread: the app ended: $(cat "$log")" >&2; exit 1; }
  sleep 0.01
done
for _ in $(seq 600); do
  timeout 10 "$app" >"$scratch/second.log" 2>&1 || true
  grep -q "did not answer" "$scratch/second.log" || break
  sleep 0.05
done
wait "$watcher" || true
say "launch -> window showing the day's content (warm): $(sed -E 's/settled ([0-9]+) ms.*/\1 ms/' "$scratch/launch.settle")"
window=$(xdotool search --onlyvisible --name '^Orlune$' | head -1)
[ -n "$window" ] || { echo "app_ui_thread: the window did not open" >&2; exit 1; }
for _ in $(seq 900); do
  [ "$(sqlite3 -readonly "$db" "SELECT value FROM meta WHERE key = 'captureStopCause'" 2>/dev/null)" = running ] \
    && break
  sleep 0.2
done
# What the launch started in the background runs on a while.
phase "launch tail"
sleep "${LAUNCH_TAIL_SECONDS:-15}"
mark "launch"
phase "detail overlay"

# The shown day's first card opens its detail overlay; Escape closes it.
"$settle" --window "$window" --click 555,320 --quiet-ms 700 >"$scratch/step.settle" || true
say "first visit, detail overlay: $(sed -E 's/settled ([0-9]+) ms.*/\1 ms/' "$scratch/step.settle")"
"$settle" --window "$window" --key Escape --quiet-ms 700 >/dev/null || true
mark "the detail overlay"
# Each page's first visit, from a click on its item in the rail (the rail
# stands at the window's left: TODAY 151 below its top, then every 37).
# Every page's visit has a turn of its own to show; the other pages' longest
# is also told as one figure.
others=(0 0 0 0)
for page in streams:157,188 insights:157,225 plan:176,262 you:178,299 settings:156,908 today:168,151; do
  phase "${page%%:*}"
  "$settle" --window "$window" --click "${page#*:}" --quiet-ms 1000 --timeout-ms 20000 \
    --shot "$scratch/${page%%:*}.ppm" >"$scratch/step.settle" || true
  say "first visit, ${page%%:*}: $(sed -E 's/settled ([0-9]+) ms.*/\1 ms/' "$scratch/step.settle")"
  mark "first visit, ${page%%:*}"
  if [ "${page%%:*}" != streams ]; then
    read -r uses wait use <<<"${markUses:-0 0 0}"
    others=("$((markTurn > others[0] ? markTurn : others[0]))" "$((others[1] + uses))"
      "$((wait > others[2] ? wait : others[2]))" "$((use > others[3] ? use : others[3]))")
  fi
done
say "longest main-loop turn, opening every other page: ${others[0]} ms"
say "database on the main thread, opening every other page: ${others[1]} uses, longest wait ${others[2]} ms, longest use ${others[3]} ms"
awk '/^(VmRSS|VmHWM):/ { printf "app_ui_thread: %s with every page opened once: %.1f MB\n", \
  ($1 == "VmHWM:" ? "peak RSS" : "RSS"), $2 / 1024 }' "/proc/$pid/status"

# The window on Today while the app records.
phase recording
ticks() { awk '{print $14 + $15}' "$1"; }
hz=$(getconf CLK_TCK)
sleep 5
mark "settling on Today"
threadTicks() {
  for task in /proc/"$pid"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$(awk '{print $14 + $15}' "$task/stat")" "$(cat "$task/comm")"
  done
}
threadTicks >"$scratch/threads.before"
before=$(ticks "/proc/$pid/stat")
mainBefore=$(ticks "/proc/$pid/task/$pid/stat")
sleep "$idle"
after=$(ticks "/proc/$pid/stat")
mainAfter=$(ticks "/proc/$pid/task/$pid/stat")
threadTicks >"$scratch/threads.after"
awk -v used="$((after - before))" -v main="$((mainAfter - mainBefore))" -v hz="$hz" -v s="$idle" \
  'BEGIN { printf "app_ui_thread: idle CPU, window open on Today, recording: %.2f %% of a core (main thread %.2f %%) over %d s\n", \
    100 * used / hz / s, 100 * main / hz / s, s }'
if [ -n "${APP_UI_THREAD_THREADS:-}" ]; then
  # Each thread's ticks over the idle stretch, busiest first.
  awk 'NR == FNR { before[$1] = $2; next } { $2 -= before[$1]; if ($2 > 0) print }' \
    "$scratch/threads.before" "$scratch/threads.after" | sort -k2 -rn | head -12
fi
mark "recording"

# SIGTERM -> exit.
grep -q "recording state recording" "$log" || say "recording never started: $(cat "$log")"
term=$(date +%s%N)
kill -TERM "$pid"
wait "$pid" || true
say "SIGTERM -> exit: $((($(date +%s%N) - term) / 1000000)) ms"
[ -z "${APP_UI_THREAD_LOG:-}" ] || cp "$log" "$APP_UI_THREAD_LOG"
[ -z "${APP_UI_THREAD_SHOTS:-}" ] || { mkdir -p "$APP_UI_THREAD_SHOTS"; cp "$scratch"/*.ppm "$APP_UI_THREAD_SHOTS"/; }
