#!/usr/bin/env bash
# The first launch after a recording session, on a large history the app
# linked and settled: starts a private X server with openbox and private
# buses, copies the history in, records the history's last day again after
# it (its blocks and copy edges a day later, every tenth thing a new one),
# marks the file closed sound as the app would have, then launches the app
# with its main-loop probe, opens the window with a second start, and waits
# until the stream model has caught up (the relink done and the days whose
# owner changed worked off). Prints how long that took, the process's peak
# resident memory (VmHWM) and the main loop's longest turn over the run.
# Targets at 1 M blocks: peak under 200 MB, no turn over 16 ms.
#
#   bench/app_relaunch_after_recording.sh [path/to/orlune] [history.db] [days recorded]
#   (default: build/rel/bin/orlune, the 1 M history the app settled or linked, 1)
#   ORLUNE_MEMORY_WRAPPER=<cmd>   runs the app under a profiler (heaptrack -o <file>)
#   APP_RELAUNCH_PROBE=trace       the probe prints the stacks of long turns (APP_RELAUNCH_LOG=<file> keeps the log)
#   ORLUNE_MEMORY_TRACE=<file>    also writes the resident memory every tenth of a second
#                                 ("<ms since launch> <VmRSS MB>") to the file
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/rel/bin/orlune}
history=${2:-$(ls -t /tmp/orlune-bench/year-1000000-*-settled-by-app.db 2>/dev/null | head -1 || true)}
[ -n "$history" ] || history=$(ls -t /tmp/orlune-bench/year-1000000-*-linked-by-app.db 2>/dev/null | head -1 || true)
days=${3:-1}
[ -x "$app" ] || { echo "app_relaunch_after_recording: no app at $app" >&2; exit 1; }
[ -f "$history" ] || { echo "app_relaunch_after_recording: no history database (pass one)" >&2; exit 1; }
for program in Xvfb openbox dbus-daemon sqlite3 busctl python3; do
  command -v "$program" >/dev/null || { echo "app_relaunch_after_recording: $program is not installed" >&2; exit 1; }
done
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"
export QT_QPA_PLATFORM=xcb

db=$scratch/data/Orlune/journal.db
cp "$history" "$db"
blocks=$(sqlite3 -readonly "$db" "SELECT COUNT(*) FROM blocks")
# The recording session: the last days again, after them, as
# tests/testing/streams/recorded_days.h records them.
first=$(sqlite3 "$db" "SELECT MIN(day) FROM (SELECT DISTINCT day FROM blocks ORDER BY day DESC LIMIT $days)")
shift_days=$(sqlite3 "$db" "SELECT CAST(julianday(MAX(day)) - julianday('$first') AS INTEGER) + 1 FROM blocks")
suffix="#again$shift_days-$(sqlite3 "$db" "SELECT MAX(id) FROM blocks")"
shift_ms=$((shift_days * 86400000))
sqlite3 "$db" <<EOF
INSERT INTO meta (key, value) VALUES ('onboardingCompleted', '1') ON CONFLICT(key) DO UPDATE SET value = '1';
INSERT OR IGNORE INTO things (identity_key, label, kind, anchors, project_root)
  SELECT identity_key || '$suffix', label, kind, anchors, project_root FROM things
  WHERE id % 10 = 0 AND id IN (SELECT thing_id FROM blocks WHERE day >= '$first') ORDER BY id;
INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, url, app_path, entity,
  category, activity_type, day, thing_id, site_domain, work_type, document_path, typing_seconds,
  active_seconds, media_seconds, video_seconds, engagement_signal_version)
SELECT b.start_ts + $shift_ms, b.end_ts + $shift_ms, b.app_name, b.bundle_id, b.window_title, b.url, b.app_path,
  b.entity, b.category, b.activity_type, date(b.day, '+$shift_days days'),
  CASE WHEN b.thing_id % 10 = 0 THEN (SELECT n.id FROM things t JOIN things n
    ON n.identity_key = t.identity_key || '$suffix' WHERE t.id = b.thing_id) ELSE b.thing_id END,
  b.site_domain, b.work_type, b.document_path, b.typing_seconds, b.active_seconds, b.media_seconds,
  b.video_seconds, b.engagement_signal_version
FROM blocks b WHERE b.day >= '$first' ORDER BY b.start_ts, b.id;
INSERT INTO copy_edges (ts, day, from_key, to_key)
SELECT ts + $shift_ms, date(day, '+$shift_days days'), from_key, to_key FROM copy_edges WHERE day >= '$first' ORDER BY id;
PRAGMA wal_checkpoint(TRUNCATE);
EOF
recorded=$(($(sqlite3 -readonly "$db" "SELECT COUNT(*) FROM blocks") - blocks))
rm -f "$db-wal" "$db-shm"
# The mark a sound close leaves ("<file>-checked"): the app wrote these
# blocks itself before it closed the file.
python3 - "$db" <<'EOF'
import os, sys, time
path = sys.argv[1]
time.sleep(0.05)
st = os.stat(path)
with open(path + "-checked", "w") as out:
    out.write("1 %d %d %d %d %d\n" % (st.st_dev, st.st_ino, st.st_size, st.st_mtime_ns, st.st_ctime_ns))
os.chmod(path + "-checked", 0o600)
EOF

started=$(date +%s%N)
# A profiler may wrap the app (ORLUNE_MEMORY_WRAPPER="heaptrack -o <file>"):
# the app is then its child.
# shellcheck disable=SC2086
ORLUNE_MAIN_LOOP_PROBE=${APP_RELAUNCH_PROBE:-1} ${ORLUNE_MEMORY_WRAPPER:-} "$app" >"$scratch/app.log" 2>&1 & pid=$!
pids+=("$pid")
started_pid=$pid
if [ -n "${ORLUNE_MEMORY_WRAPPER:-}" ]; then
  for _ in $(seq 100); do
    child=$(pgrep -P "$started_pid" -x "$(basename "$app")" || true)
    [ -n "$child" ] && { pid=$child; pids+=("$pid"); break; }
    sleep 0.1
  done
fi
for _ in $(seq 2000); do
  busctl --user --address="$DBUS_SESSION_BUS_ADDRESS" status app.orlune.Orlune >/dev/null 2>&1 && break
  sleep 0.005
done
"$app" >"$scratch/second.log" 2>&1 || true
if [ -n "${ORLUNE_MEMORY_TRACE:-}" ]; then
  while kill -0 "$pid" 2>/dev/null; do
    awk -v ms=$((($(date +%s%N) - started) / 1000000)) '/^VmRSS:/ { printf "%d %.0f\n", ms, $2 / 1024 }' \
      "/proc/$pid/status" 2>/dev/null || true
    sleep 0.1
  done >"$ORLUNE_MEMORY_TRACE" &
  pids+=($!)
fi

# Caught up: the fingerprint matches the inputs (the relink committed) and
# no day or profile waits any more.
caught_up() {
  sqlite3 -readonly "$db" "SELECT (SELECT value FROM meta WHERE key = 'streamLinkerInputFingerprint') =
    '8:0:' || (SELECT COUNT(*) FROM blocks) || ':' || (SELECT MAX(id) FROM blocks) || ':' ||
    (SELECT COUNT(*) FROM things) || ':' || (SELECT MAX(id) FROM things) || ':' ||
    (SELECT COUNT(*) FROM copy_edges) || ':' || (SELECT COALESCE(MAX(id), 0) FROM copy_edges) || ':' ||
    (SELECT COUNT(*) FROM pins WHERE kind IN ('merge', 'split', 'unlink')) || ':' ||
    (SELECT COALESCE(MAX(id), 0) FROM pins WHERE kind IN ('merge', 'split', 'unlink'))
    AND NOT EXISTS (SELECT 1 FROM meta WHERE key IN ('streamReownedDaysAwaitingRefresh',
                                                     'streamProfilesAwaitRebuild'))" 2>/dev/null || echo 0
}
deadline=$((SECONDS + 1800))
until [ "$(caught_up)" = 1 ]; do
  kill -0 "$pid" 2>/dev/null || { echo "app_relaunch_after_recording: the app ended" >&2; exit 1; }
  [ "$SECONDS" -lt "$deadline" ] || { echo "app_relaunch_after_recording: not caught up after 30 minutes" >&2; break; }
  sleep 0.5
done
took=$((($(date +%s%N) - started) / 1000000))
peak=$(awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status")
rss=$(awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status")
kill -TERM "$pid"; wait "$started_pid" || true
[ -z "${APP_RELAUNCH_LOG:-}" ] || cp "$scratch/app.log" "$APP_RELAUNCH_LOG"
longest=$(sed -n 's/^main loop: longest turn \([0-9]*\) ms in the whole run.*$/\1/p' "$scratch/app.log" | tail -1)
echo "app_relaunch_after_recording: $blocks blocks + $recorded recorded; caught up after ${took} ms;" \
  "peak ${peak} MB (now ${rss} MB); longest main-loop turn ${longest:-?} ms"
