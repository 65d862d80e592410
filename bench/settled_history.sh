#!/usr/bin/env bash
# The 1 M-block history as the app leaves it once it has caught up: a copy of
# the history the app linked on its first launch, run in a private desktop
# until no past day waits for its summary, then closed and kept beside it as
# "<name>-settled-by-app.db". A history made by a generator has hundreds of
# past days that no app ever closed; a person's own history has none, so the
# memory benchmarks measure the app on this one when it exists. The app runs
# with its clock at the history's end (libfaketime).
#
#   bench/settled_history.sh [path/to/orlune] [linked history.db]
# Prints the settled file's path. Gives up after 40 minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/bin/orlune}
linked=${2:-$(ls -t /tmp/orlune-bench/year-1000000-*-linked-by-app.db 2>/dev/null | head -1 || true)}
[ -x "$app" ] || { echo "settled_history: no app at $app" >&2; exit 1; }
[ -f "$linked" ] || { echo "settled_history: no linked history (run app_launch_bench once, or pass one)" >&2; exit 1; }
settled=${linked%-linked-by-app.db}-settled-by-app.db
if [ -f "$settled" ]; then
  echo "$settled"
  exit 0
fi
for program in Xvfb openbox dbus-daemon sqlite3; do
  command -v "$program" >/dev/null || { echo "settled_history: $program is not installed" >&2; exit 1; }
done
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"

db=$scratch/data/Orlune/journal.db
cp "$linked" "$db"
sqlite3 "$db" "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1'), \
  ('recordingConsented', '1')"
# The app's clock starts a few minutes after the history's last block, as
# in bench/app_ui_thread.sh: every day before the last one is past, and the
# last one is today (a generated history may reach past the real today).
start=$(sqlite3 -readonly "$db" "SELECT datetime(MAX(end_ts) / 1000 + 300, 'unixepoch', 'localtime') FROM blocks")
today=${start%% *}
faked_clock "$start" || { echo "settled_history: libfaketime is not installed" >&2; exit 1; }
"${clock[@]}" "$app" >"$scratch/app.log" 2>&1 &
pid=$!
pids+=("$pid")

# The past days still waiting for their summary, as the app counts them.
pending() {
  sqlite3 -readonly "$db" "SELECT COUNT(*) FROM block_day_totals AS totals \
    LEFT JOIN day_rollups ON day_rollups.day = totals.day \
    WHERE totals.day < '$today' AND ( \
      NOT EXISTS (SELECT 1 FROM day_summaries WHERE day_summaries.day = totals.day \
                  AND day_summaries.signature = 'final') \
      OR day_rollups.day IS NULL OR day_rollups.total_active_ms != totals.recorded_ms)" 2>/dev/null || echo busy
}
echo "settled_history: the app catches up on $(pending) past days of $(basename "$linked")" >&2
deadline=$((SECONDS + 2400))
until [ "$(pending)" = 0 ]; do
  kill -0 "$pid" 2>/dev/null || { echo "settled_history: the app ended:" "$(cat "$scratch/app.log")" >&2; exit 1; }
  [ "$SECONDS" -lt "$deadline" ] || { echo "settled_history: still $(pending) days after 40 minutes" >&2; exit 1; }
  sleep 10
done
# What follows the last summary (profiles, plans) is given a minute too.
sleep 60
kill -TERM "$pid"
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
  echo "settled_history: the app did not quit" >&2
  exit 1
fi
sqlite3 "$db" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null
sqlite3 "$db" "DELETE FROM meta WHERE key IN ('onboardingCompleted', 'recordingConsented')"
sqlite3 "$db" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null
cp "$db" "$settled.building-$$"
mv "$settled.building-$$" "$settled"
echo "$settled"
