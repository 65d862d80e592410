#!/usr/bin/env bash
# The app's memory over a large history: starts a private X server with
# openbox, private session and system buses and the session's accessibility
# bus, copies a history database into a temporary data folder with
# onboarding finished and recording consented, runs the app until it
# records (everything is wired by then), opens its window with a second
# start, and prints the process's resident memory (VmRSS) and its peak
# (VmHWM) after launch and with the window open. Target: under 150 MB.
#
#   bench/app_memory.sh [path/to/orlune] [history.db] [settle seconds]
#   (default: build/bin/orlune, the newest 1 M-block year history the
#   database benchmarks left in /tmp/orlune-bench, 10)
# Waits up to three minutes for recording to start, then measures anyway.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/bin/orlune}
# The history as the app leaves it once it has caught up (bench/settled_history.sh
# makes it), else as its first launch linked it (so the launch does not spend
# its first minutes linking a million blocks), else as generated.
history=${2:-$(ls -t /tmp/orlune-bench/year-1000000-*-settled-by-app.db 2>/dev/null | head -1 ||
  true)}
[ -n "$history" ] || history=$(ls -t /tmp/orlune-bench/year-1000000-*-linked-by-app.db \
  /tmp/orlune-bench/year-1000000-*.db 2>/dev/null | head -1 || true)
settle=${3:-10}
[ -x "$app" ] || { echo "app_memory: no app at $app" >&2; exit 1; }
[ -f "$history" ] || {
  echo "app_memory: no history database (run year_history_build_bench once, or pass one)" >&2
  exit 1
}
for program in Xvfb openbox dbus-daemon sqlite3; do
  command -v "$program" >/dev/null || { echo "app_memory: $program is not installed" >&2; exit 1; }
done
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"

# The history, copied; onboarding is finished and consent stored as the
# first run and the settings do. The app brings the schema up to date.
db=$scratch/data/Orlune/journal.db
cp "$history" "$db"
blocks=$(sqlite3 -readonly "$db" "SELECT COUNT(*) FROM blocks")
sqlite3 "$db" "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1'), \
  ('recordingConsented', '1')"

"$app" >"$scratch/app.log" 2>&1 & pid=$!
pids+=("$pid")
for _ in $(seq 900); do
  [ "$(sqlite3 -readonly "$db" "SELECT value FROM meta WHERE key = 'captureStopCause'" 2>/dev/null)" = running ] \
    && break
  kill -0 "$pid" 2>/dev/null || { echo "app_memory: the app ended:" "$(cat "$scratch/app.log")" >&2; exit 1; }
  sleep 0.2
done
memory() { awk '/^(VmRSS|VmHWM):/ { printf "%s %.1f MB  ", $1, $2 / 1024 }' "/proc/$pid/status"; }
sleep "$settle"
launched=$(memory)
# A second start opens the running app's window.
"$app" >"$scratch/second.log" 2>&1 || true
sleep "$settle"
opened=$(memory)
kill -TERM "$pid"; wait "$pid" || true

echo "app_memory: ${blocks} blocks from $(basename "$history")"
echo "app_memory: after launch   ${launched}"
echo "app_memory: window open    ${opened}"
grep -q "recording state recording" "$scratch/app.log" || echo "app_memory: recording never started:" \
  "$(cat "$scratch/app.log")"
