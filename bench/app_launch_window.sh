#!/usr/bin/env bash
# Launch → the main window showing the day's content, on a large history:
# starts a private X server with openbox and a tray (trayer), private buses,
# copies the history in, starts the app and, as soon as it answers on the
# session bus, asks it for its window the way a second start does. The
# screen is read every 3 ms (bench/tools/screen_settle.py); the figure is
# the moment it last changed before it stayed the same for 2 s (the window
# shown with the day's content laid out), from the app's start.
#
# Each launch is measured on the file as the case leaves it:
#   copied   the journal just copied in, as restored or moved from another
#            machine: no mark of a sound close, the file not in the page cache
#   clean    after a sound close (the app ran once and quit), the file not in
#            the page cache
#   warm     after a sound close, the file in the page cache
#   streams  as warm; once the window has settled, the Streams page's first
#            visit from the keyboard (the rail's next item), to its settling
# The page cache is emptied for the file alone (posix_fadvise), never for
# the machine.
#
#   bench/app_launch_window.sh [path/to/orlune] [history.db] [cases...]
#   (default: build/rel/bin/orlune, the 1M history the app settled or linked,
#   copied clean warm)
# Prints one line per case: app_launch_window: <case> <ms> ms (<blocks> blocks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/rel/bin/orlune}
history=${2:-$(ls -t /tmp/orlune-bench/year-1000000-*-settled-by-app.db 2>/dev/null | head -1 || true)}
[ -n "$history" ] || history=$(ls -t /tmp/orlune-bench/year-1000000-*-linked-by-app.db 2>/dev/null | head -1 || true)
shift $(($# > 2 ? 2 : $#))
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(copied clean warm)
[ -x "$app" ] || { echo "app_launch_window: no app at $app" >&2; exit 1; }
[ -f "$history" ] || { echo "app_launch_window: no history database (pass one)" >&2; exit 1; }
for program in Xvfb openbox dbus-daemon sqlite3 trayer busctl python3 xdotool; do
  command -v "$program" >/dev/null || { echo "app_launch_window: $program is not installed" >&2; exit 1; }
done
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"
export QT_QPA_PLATFORM=xcb
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
  --transparent false >/dev/null 2>&1 & pids+=($!)
sleep 1
# The pointer rests in the screen's top left corner, over the rail's empty
# top where nothing answers it, rather than at the screen's centre the X
# server starts it at: there it lay over a day card, whose insight card
# fades in as the card is hovered, a change of the screen after the day's
# content that a launch without the pointer on a card never makes. (The
# window is larger than the screen, so no point of it is outside.)
xdotool mousemove 0 0

db=$scratch/data/Orlune/journal.db
blocks=$(sqlite3 -readonly "$history" "SELECT COUNT(*) FROM blocks")

# Empties the page cache of the database and its journals.
evict() {
  python3 - "$db" "$db-wal" "$db-shm" <<'EOF'
import os, sys
for path in sys.argv[1:]:
    if os.path.exists(path):
        fd = os.open(path, os.O_RDONLY)
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)
EOF
}

# Ends the running app as the session would, and waits for it.
quit_app() {
  local pid=$1
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}

fresh_copy() {
  rm -f "$db" "$db-wal" "$db-shm" "$db-checked"
  cp "$history" "$db"
  sqlite3 "$db" "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1')"
}

# One launch: the app started, asked for its window once it answers.
launch_and_ask() {
  cat >"$scratch/launch.sh" <<EOF
#!/usr/bin/env bash
"$app" >"$scratch/app.log" 2>&1 & echo \$! >"$scratch/app.pid"
for _ in \$(seq 2000); do
  busctl --user --address="$DBUS_SESSION_BUS_ADDRESS" status app.orlune.Orlune >/dev/null 2>&1 && break
  sleep 0.005
done
"$app" >"$scratch/second.log" 2>&1
EOF
  chmod +x "$scratch/launch.sh"
  python3 "$root/bench/tools/screen_settle.py" --quiet 4000 --timeout 60 \
    ${ORLUNE_LAUNCH_SHOTS:+--shots "$ORLUNE_LAUNCH_SHOTS/$case"} -- "$scratch/launch.sh"
}

# A launch that leaves the mark of a sound close: run once until the tray
# is up and the launch has settled, then quit.
close_soundly() {
  "$app" >"$scratch/prepare.log" 2>&1 & local pid=$!
  pids+=("$pid")
  sleep 25
  quit_app "$pid"
  [ -f "$db-checked" ] || echo "app_launch_window: no mark of a sound close after the first run" >&2
}

for case in "${cases[@]}"; do
  fresh_copy
  case $case in
    copied) evict ;;
    clean) close_soundly; evict ;;
    warm | streams) close_soundly; cat "$db" >/dev/null ;;
    *) echo "app_launch_window: unknown case $case" >&2; continue ;;
  esac
  result=$(launch_and_ask)
  pid=$(cat "$scratch/app.pid")
  pids+=("$pid")
  settled=$(sed -n 's/.*settled=\([-0-9]*\).*/\1/p' <<<"$result")
  if [ "$case" = streams ]; then
    # The window has settled on today with the rail's TODAY focused.
    window=$(xdotool search --onlyvisible --name '^Orlune$' | head -1)
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 3
    result=$(python3 "$root/bench/tools/screen_settle.py" --quiet 2000 --timeout 30 \
      ${ORLUNE_LAUNCH_SHOTS:+--shots "$ORLUNE_LAUNCH_SHOTS/$case"} -- xdotool key Tab Return)
    settled=$(sed -n 's/.*settled=\([-0-9]*\).*/\1/p' <<<"$result")
    echo "app_launch_window: streams first visit ${settled} ms ($blocks blocks; $result)"
  else
    echo "app_launch_window: $case ${settled} ms ($blocks blocks; $result)"
  fi
  [ -z "${ORLUNE_LAUNCH_KEEP_LOGS:-}" ] || cp "$scratch/app.log" "$ORLUNE_LAUNCH_KEEP_LOGS/app-$case.log"
  quit_app "$pid"
done
