#!/usr/bin/env bash
# The app's CPU while it records an idle desktop at one reading a second:
# starts a private X server with openbox, private session and system buses
# and the session's accessibility bus, consents to recording in a temporary
# data folder, runs the app for a minute with one window in front, and
# prints the share of one core its process used. Target: under 1 %.
#
#   bench/app_idle_cpu.sh [path/to/orlune] [seconds]   (default: build/rel/bin/orlune, 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/rel/bin/orlune}
seconds=${2:-60}
[ -x "$app" ] || { echo "app_idle_cpu: no app at $app" >&2; exit 1; }
for program in Xvfb openbox dbus-daemon xdotool sqlite3; do
  command -v "$program" >/dev/null || { echo "app_idle_cpu: $program is not installed" >&2; exit 1; }
done
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"

# A first start makes the database; consent is then stored as the settings do.
"$app" >"$scratch/first.log" 2>&1 & first=$!
for _ in $(seq 300); do
  [ -f "$scratch/data/Orlune/journal.db" ] && sqlite3 -readonly "$scratch/data/Orlune/journal.db" \
    "SELECT 1 FROM meta LIMIT 1" >/dev/null 2>&1 && break
  sleep 0.2
done
kill -TERM "$first"; wait "$first" || true
sqlite3 "$scratch/data/Orlune/journal.db" \
  "INSERT OR REPLACE INTO meta (key, value) VALUES ('recordingConsented', '1')"

"$app" >"$scratch/app.log" 2>&1 & pid=$!
pids+=("$pid")
for _ in $(seq 300); do
  [ "$(sqlite3 -readonly "$scratch/data/Orlune/journal.db" \
        "SELECT value FROM meta WHERE key = 'captureStopCause'" 2>/dev/null)" = running ] && break
  sleep 0.2
done
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
if [ -n "${APP_IDLE_CPU_THREADS:-}" ]; then
  # Each thread's share of the run, busiest first (from the thread's start).
  for task in /proc/"$pid"/task/*; do
    # After the name in parentheses, which may hold spaces ("planning view f").
    printf '%s %s\n' "$(sed 's/^.*) //' "$task/stat" | awk '{print $12 + $13}')" "$(cat "$task/comm")"
  done | sort -rn | head -12
fi
kill -TERM "$pid"; wait "$pid" || true
awk -v used="$((after - before))" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "app_idle_cpu: %.2f %% of one core over %d s while recording\n", 100 * used / hz / s, s }'
grep -q "recording state recording" "$scratch/app.log" || echo "app_idle_cpu: recording never started:" \
  "$(cat "$scratch/app.log")"
