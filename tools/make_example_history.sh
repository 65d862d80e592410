#!/usr/bin/env bash
# The example history: six weeks of one person's work (a few projects
# worked in stretches of 20 to 90 minutes, meetings from a calendar of .ics
# files, code reviews, chat) recorded by the capture engine from a scripted
# desktop (the example_history program), then opened by the app itself with
# its clock set at the history's end, which links the streams, writes the
# day summaries and rollups, builds the You profile and plans next week,
# until nothing waits. What is left is a data folder as the app keeps it:
#
#   <out>/recorded/   what the recorder wrote (the same on every run)
#   <out>/settled/    the same after the app caught up: use this one
#   <out>/now         the history's "now": "<epoch ms> <day> <hh:mm:ss> <zone>"
#
# Start the app over a copy of settled/ as XDG_DATA_HOME, with TZ set to the
# zone and its clock at "now" (faketime), and every page shows a realistic
# day: tools/record_onboarding_gifs.sh does so for the first run's pictures.
#
#   tools/make_example_history.sh [build folder] [out folder]
#   (default: build/rel, /tmp/orlune-bench/example-history-<digest of the recorder's sources>)
# Prints the out folder. An out folder that holds settled/ already is kept:
# remove it to make the history again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/rel}
recorder=$build/bin/example_history
app=$build/bin/orlune
digest=$(cat "$root"/tools/example_history/*.h "$root"/tools/example_history/*.cpp | sha256sum | cut -c1-16)
out=${2:-/tmp/orlune-bench/example-history-$digest}
[ -x "$recorder" ] || { echo "make_example_history: no recorder at $recorder (build example_history)" >&2; exit 1; }
[ -x "$app" ] || { echo "make_example_history: no app at $app" >&2; exit 1; }
if [ -f "$out/settled/Orlune/journal.db" ] && [ -f "$out/now" ]; then
  echo "$out"
  exit 0
fi
"$root/scripts/install-deps" "$root/scripts/recording-tool-packages.txt"
for program in Xvfb openbox trayer dbus-daemon sqlite3; do
  command -v "$program" >/dev/null || { echo "make_example_history: $program is not installed" >&2; exit 1; }
done

# 1. Recorded: the engine, second by second.
rm -rf "$out"
mkdir -p "$out"
building=$out/recorded.building
"$recorder" "$building" >"$out/recorder.log"
head -1 "$out/recorder.log" | cut -d' ' -f2- >"$out/now"
mv "$building" "$out/recorded"
read -r end_ms last_day end_time zone <"$out/now"
echo "make_example_history: recorded $(tail -1 "$out/recorder.log"), up to $last_day $end_time" >&2

# 2. Settled: the app over a copy, its clock a few seconds after the end.
# Recording stays off meanwhile (no consent), so nothing is added after
# the end and the clock of a later run may start at the end again.
desktop_screen=1600x1000x24
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"
# With a tray, as a desktop that has one: the app runs there unseen, as it
# does after a login, and opens no window of its own.
export QT_QPA_PLATFORM=xcb
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
  --transparent false >/dev/null 2>&1 & pids+=($!)
rm -rf "$scratch/data"
cp -a "$out/recorded" "$scratch/data"
db=$scratch/data/Orlune/journal.db
sqlite3 "$db" "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1')"
export TZ=$zone
faked_clock "$last_day $end_time" || { echo "make_example_history: libfaketime is not installed" >&2; exit 1; }

# Runs the app until `$1` (a function) answers 0, then asks it to quit.
settle() {  # condition what-for timeout-seconds
  "${clock[@]}" "$app" >>"$out/settle.log" 2>&1 & pid=$!
  pids+=("$pid")
  local deadline=$((SECONDS + $3))
  until [ "$($1)" = 0 ]; do
    kill -0 "$pid" 2>/dev/null || { echo "make_example_history: the app ended:" "$(tail -5 "$out/settle.log")" >&2; exit 1; }
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "make_example_history: still waiting for $2 ($($1)) after $3 s" >&2
      break
    fi
    sleep 5
  done
  kill -TERM "$pid"
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "make_example_history: the app did not quit" >&2
    exit 1
  fi
}

# The past days waiting for their summary, and the derived tables still empty.
summaries_waiting() {
  sqlite3 -readonly "$db" "SELECT (SELECT COUNT(*) FROM block_day_totals AS totals \
      LEFT JOIN day_rollups ON day_rollups.day = totals.day \
      WHERE totals.day < '$last_day' AND ( \
        NOT EXISTS (SELECT 1 FROM day_summaries WHERE day_summaries.day = totals.day \
                    AND day_summaries.signature = 'final') \
        OR day_rollups.day IS NULL OR day_rollups.total_active_ms != totals.recorded_ms)) \
    + (SELECT COUNT(*) = 0 FROM streams) + (SELECT COUNT(*) = 0 FROM task_groups) \
    + (SELECT COUNT(*) = 0 FROM you_profile_day_facts)" 2>/dev/null || echo busy
}
# Next week's plan: made at a launch that finds the past days final.
plan_waiting() {
  sqlite3 -readonly "$db" "SELECT COUNT(*) = 0 FROM craft_proposals" 2>/dev/null || echo busy
}
settle summaries_waiting "the day summaries" 1800
settle plan_waiting "next week's plan" 180
sqlite3 "$db" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null
cp -a "$scratch/data" "$out/settled.building"
mv "$out/settled.building" "$out/settled"
echo "make_example_history: settled: $(sqlite3 -readonly "$out/settled/Orlune/journal.db" \
  "SELECT (SELECT COUNT(*) FROM streams) || ' streams, ' || (SELECT COUNT(*) FROM day_summaries) || \
   ' day summaries, ' || (SELECT COUNT(*) FROM craft_proposals) || ' plan proposals'")" >&2
echo "$out"
