#!/usr/bin/env bash
# The app's main loop while a hostile calendar folder syncs during recording:
# starts a private X server with openbox, private session and system buses
# and the session's accessibility bus, consents to recording and switches
# calendar sync on in a temporary data folder, fills the calendar folder with
# thousands of event files, a long series, a chain of links, a link loop,
# links to /dev and out of the folder and a file rewritten five times a
# second, then switches between three windows while the app records. Prints
# the longest turn of the app's main loop (its ORLUNE_MAIN_LOOP_PROBE report),
# the calendar syncs that ran and the window switches made and recorded.
# Target: every turn under 50 ms, every switch recorded. The first 10 s hold
# the app's launch, whose first turns do the launch's deferred work with or
# without calendars; they are shown apart.
#
#   bench/app_calendar_main_loop.sh [path/to/orlune] [event files] [switches]
#   (default: build/rel/bin/orlune, 3000, 12)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/rel/bin/orlune}
files=${2:-3000}
switches=${3:-12}
[ -x "$app" ] || { echo "app_calendar_main_loop: no app at $app" >&2; exit 1; }
for program in Xvfb openbox dbus-daemon xdotool xmessage sqlite3 python3; do
  command -v "$program" >/dev/null || { echo "app_calendar_main_loop: $program is not installed" >&2; exit 1; }
done
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"
export TZ=UTC

# A first start makes the database; consent, a short merge threshold and the
# calendar switch are then stored as the settings do.
db=$scratch/data/Orlune/journal.db
"$app" >"$scratch/first.log" 2>&1 & first=$!
for _ in $(seq 300); do
  [ -f "$db" ] && sqlite3 -readonly "$db" "SELECT 1 FROM meta LIMIT 1" >/dev/null 2>&1 && break
  sleep 0.2
done
kill -TERM "$first"; wait "$first" || true
sqlite3 "$db" "INSERT OR REPLACE INTO meta (key, value) VALUES ('recordingConsented', '1'), \
  ('mergeSeconds', '1'), ('calendarEnabled', '1')"

# The calendar folder, where calendar sync looks by default.
calendars=$scratch/data/calendars
python3 - "$calendars" "$files" <<'EOF'
import os, sys, time
root, count = sys.argv[1], int(sys.argv[2])
def stamp(t): return time.strftime("%Y%m%dT%H%M%SZ", time.gmtime(t))
def event(uid, start, extra=""):
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\n"
            "SUMMARY:Review %s\r\nDTSTART:%s\r\nDURATION:PT30M\r\n%sEND:VEVENT\r\nEND:VCALENDAR\r\n"
            % (uid, uid, stamp(start), extra))
now = int(time.time())
work = os.path.join(root, "work")
os.makedirs(work)
with open(os.path.join(work, "displayname"), "w") as f: f.write("Work")
span = 26 * 86400
for i in range(count):
    with open(os.path.join(work, "e%05d.ics" % i), "w") as f:
        f.write(event("e%d" % i, now - 13 * 86400 + i * span // count))
# One long series: every ten minutes from two weeks ago, 4,000 times.
with open(os.path.join(work, "series.ics"), "w") as f:
    f.write(event("series", now - 14 * 86400 + 600, "RRULE:FREQ=MINUTELY;INTERVAL=10;COUNT=4000\r\n"))
# A calendar reached through a chain of thirty links inside the folder.
real = os.path.join(root, ".store", "deep")
os.makedirs(real)
for i in range(50):
    with open(os.path.join(real, "d%02d.ics" % i), "w") as f: f.write(event("d%d" % i, now + i * 3600))
target = real
for i in range(30):
    link = os.path.join(root, ".link%02d" % i)
    os.symlink(target, link)
    target = link
os.symlink(target, os.path.join(root, "deep"))
os.symlink(os.path.join(root, "loop"), os.path.join(root, "loop"))
os.symlink("/dev", os.path.join(root, "devices"))
os.symlink(os.environ["HOME"], os.path.join(root, "home"))
os.makedirs(os.path.join(root, ".git"))
EOF

# Files written all the time: an event file inside a calendar, others beside.
(
  while :; do
    printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:churn\r\nDTSTART:%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
      "$(date -u +%Y%m%dT%H%M%SZ)" >"$calendars/work/churn.ics"
    date >"$calendars/.git/index"
    date >"$HOME/notes.txt"
    sleep 0.2
  done
) & pids+=($!)

ORLUNE_MAIN_LOOP_PROBE=1 "$app" >"$scratch/app.log" 2>&1 & pid=$!
pids+=("$pid")
for _ in $(seq 300); do
  [ "$(sqlite3 -readonly "$db" "SELECT value FROM meta WHERE key = 'captureStopCause'" 2>/dev/null)" = running ] \
    && break
  sleep 0.2
done

titles=("Quarterly plan" "Build log" "Release notes")
windows=()
for title in "${titles[@]}"; do
  xmessage -title "$title" "$title" >/dev/null 2>&1 & pids+=($!)
  for _ in $(seq 50); do
    window=$(xdotool search --name "^$title\$" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  windows+=("$window")
done
sleep 2
started=$(($(date +%s%3N) - 500))
made=()
for i in $(seq 0 $((switches - 1))); do
  xdotool windowactivate --sync "${windows[$((i % 3))]}" 2>/dev/null || true
  made+=("${titles[$((i % 3))]}")
  sleep 2.5
done
kill -TERM "$pid"; wait "$pid" || true

recorded=$(sqlite3 -readonly "$db" \
  "SELECT window_title FROM blocks WHERE start_ts >= $started ORDER BY start_ts" | uniq)
expected=$(printf '%s\n' "${made[@]}")
found=$(comm -12 <(printf '%s\n' "$expected" | nl -ba | sort) <(printf '%s\n' "$recorded" | nl -ba | sort) | wc -l)
longest=$(sed -n 's/^main loop: longest turn \([0-9]*\) ms in the whole run$/\1/p' "$scratch/app.log" | tail -1)
stretches=$(sed -n 's/^main loop: longest turn \([0-9]*\) ms in the last 10 s$/\1/p' "$scratch/app.log" | tr '\n' ' ')
syncs=$(sqlite3 -readonly "$db" "SELECT state || ' ' || COUNT(*) FROM calendar_snapshot_generations GROUP BY state" \
  | tr '\n' ',')
events=$(sqlite3 -readonly "$db" "SELECT COUNT(*) FROM events")
afterLaunch=$(printf '%s\n' $stretches | tail -n +2 | sort -n | tail -1)
echo "app_calendar_main_loop: longest main-loop turn ${afterLaunch:-?} ms after the first 10 s," \
  "${longest:-?} ms in the whole run (each 10 s: ${stretches})"
echo "app_calendar_main_loop: calendar syncs ${syncs%,}; ${events} events stored from ${files} files and a series"
echo "app_calendar_main_loop: window switches made ${#made[@]}, recorded in order ${found}"
if [ "$found" -ne "${#made[@]}" ]; then
  echo "app_calendar_main_loop: recorded titles:"; printf '  %s\n' "$recorded"
fi
grep -q "recording state recording" "$scratch/app.log" || echo "app_calendar_main_loop: recording never started:" \
  "$(cat "$scratch/app.log")"
