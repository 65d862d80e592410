#!/usr/bin/env bash
# The app's CPU while the user switches windows every 2 s, on a short and on
# a long history: whole app on a private X desktop (xcb) with openbox, its
# clock a few minutes after the history's end (libfaketime), recording. Two
# xterms stand beside the app's window and xdotool brings one or the other
# to the front every 2 s; every switch is recorded, so the current block
# changes and the views observing it read again. For each history it
# prints the share of one core the app's process used (from /proc) with the
# window open on Today and switches, with the window open and no switches
# (idle), and with the window never opened and switches; then, for each
# figure, the long history's against the short one's. The work of a switch
# should not depend on the history's length (target: the 1 M figure at most
# 1.2 times the 100 k one; idle under 0.5 % of a core).
#
#   bench/app_switch_cpu.sh [path/to/orlune] [short history.db] [long history.db] [seconds]
#
# The histories are ones made and linked by the app, settled as the app
# leaves them (bench/settled_history.sh); defaults: the newest 100 k-block
# and 1 M-block ones under /tmp/orlune-bench. Seconds: each measured
# stretch (default 60). APP_SWITCH_CPU_THREADS=1 also lists the busiest
# threads of each stretch; APP_SWITCH_CPU_PERF=<prefix> records each stretch
# with perf into <prefix>.<history>.<figure> (the recording's own cost is in
# that run's figures); APP_SWITCH_CPU_ONLY=short or long runs one history.
#
# Each launch's log is named after it (app-<history>-round<n>-window-<open or
# closed>.log, and second-... for the start that shows the window), so that
# BENCH_KEEP_LOGS keeps every launch's. A launch whose app is gone before a
# stretch ends (or that never gives a stretch its figure) is named, with how
# its app ended and where its log is kept (copied out of the scratch folder
# even without BENCH_KEEP_LOGS); no figure or ratio is printed over the
# missing stretch, and the script ends with status 1.
#
# How the figures are kept fair between the two histories:
# - The histories take turns: the runs with the window open alternate
#   between them (short, long, then long, short), the runs with the window
#   closed follow, so that a change of the machine's load while the script
#   runs falls on both alike.
# - The switches with the window open are measured in
#   APP_SWITCH_CPU_ROUNDS runs of the app per history (default 2, each a
#   launch of its own); the figure is the CPU of all of them over all their
#   time, each round's also printed, and so is their spread. Idle and the
#   closed window are measured in the first round only.
# - Before measuring, after a few switches, the app is left alone until what
#   the launch started has run out: at least APP_SWITCH_CPU_SETTLE_SECONDS
#   (default 20), then until a 5 s stretch uses under
#   APP_SWITCH_CPU_QUIET_PERCENT of a core (default 1.5; idle is about 0.4),
#   at most APP_SWITCH_CPU_SETTLE_MAX_SECONDS (default 120); the time it
#   took is printed. Nothing the switches themselves cause is left out:
#   every stretch counts all the process's CPU while it lasts.
# - Each figure also says how many switches the stretch made and the CPU
#   per switch, and each history the size of the day on screen (its
#   blocks and things): the days of the two histories are not the same
#   size, and a switch's work follows its day. Last, what the window adds
#   to a switch (its CPU per switch open less closed) per thousand blocks of
#   the day on screen, and that figure's ratio: the part of a switch's work
#   that grows with the history, apart from the day's size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/rel/bin/orlune}
newest() { ls -t /tmp/orlune-bench/year-"$1"-*-settled-by-app.db 2>/dev/null | head -1 || true; }
short=${2:-$(newest 100000)}
long=${3:-$(newest 1000000)}
seconds=${4:-60}
[ -x "$app" ] || { echo "app_switch_cpu: no app at $app" >&2; exit 1; }
for history in "$short" "$long"; do
  [ -f "$history" ] || { echo "app_switch_cpu: no history database at '$history' (pass one)" >&2; exit 1; }
done
for program in Xvfb openbox dbus-daemon sqlite3 xdotool xterm trayer; do
  command -v "$program" >/dev/null || { echo "app_switch_cpu: $program is not installed" >&2; exit 1; }
done
ls /usr/lib/*/faketime/libfaketimeMT.so.1 >/dev/null 2>&1 ||
  { echo "app_switch_cpu: libfaketime is not installed" >&2; exit 1; }
hz=$(getconf CLK_TCK)

# One run of the app on a copy of `history` in a desktop of its own:
#   run <history> <launch name> <window: open|closed> <label of figure>...
# prints "<label> <ticks> <switches>" per stretch measured, and "ended
# <label> <how> <kept log>" instead when the app is gone before the stretch
# ends (then nothing more).
run() (
  local history=$1 launch=$2 window=$3
  desktop_screen=1600x1000x24
  # shellcheck source=bench/private_desktop.sh
  source "$root/bench/private_desktop.sh"
  export QT_QPA_PLATFORM=xcb
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
    --transparent false >/dev/null 2>&1 & pids+=($!)
  local db=$scratch/data/Orlune/journal.db
  cp "$history" "$db"
  cat "$db" >/dev/null
  sqlite3 "$db" "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1'), \
    ('recordingConsented', '1')"
  local start
  start=$(sqlite3 -readonly "$db" "SELECT datetime(MAX(end_ts) / 1000 + 300, 'unixepoch', 'localtime') FROM blocks")
  # Two windows to switch between, at the right of the app's.
  xterm -title "notes.txt - Editor" -geometry 40x20+1250+50 -e sleep 100000 & pids+=($!)
  xterm -title "Inbox - Mail" -geometry 40x20+1250+500 -e sleep 100000 & pids+=($!)
  local log=$scratch/app-$launch.log second=$scratch/second-$launch.log
  faked_clock "$start"
  "${clock[@]}" "$app" >"$log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 600); do
    busctl --address="$DBUS_SESSION_BUS_ADDRESS" list 2>/dev/null | grep -q '^app\.orlune\.Orlune ' && break
    kill -0 "$pid" 2>/dev/null || { echo "app_switch_cpu: the app of launch $launch ended: $(cat "$log")" >&2; exit 1; }
    sleep 0.05
  done
  if [ "$window" = open ]; then
    # A second start shows the window, as a click on the app's icon would.
    for _ in $(seq 600); do
      timeout 10 "$app" >"$second" 2>&1 || true
      grep -q "did not answer" "$second" || break
      sleep 0.05
    done
    for _ in $(seq 600); do
      xdotool search --onlyvisible --name '^Orlune$' >/dev/null 2>&1 && break
      sleep 0.1
    done
    xdotool search --onlyvisible --name '^Orlune$' >/dev/null 2>&1 ||
      { echo "app_switch_cpu: the window did not open" >&2; exit 1; }
  fi
  for _ in $(seq 900); do
    [ "$(sqlite3 -readonly "$db" "SELECT value FROM meta WHERE key = 'captureStopCause'" 2>/dev/null)" = running ] \
      && break
    sleep 0.2
  done
  local editor mail
  editor=$(xdotool search --name '^notes.txt - Editor$' | head -1)
  mail=$(xdotool search --name '^Inbox - Mail$' | head -1)
  [ -n "$editor" ] && [ -n "$mail" ] || { echo "app_switch_cpu: the xterms did not open" >&2; exit 1; }
  # What the launch started in the background runs on a while; a few
  # switches first make the windows' things known.
  for _ in $(seq 5); do
    xdotool windowactivate "$editor" 2>/dev/null || true; sleep 2
    xdotool windowactivate "$mail" 2>/dev/null || true; sleep 2
  done
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  # Whether the app still runs: a process that ended stays a zombie, its
  # /proc entry still there, until the shell waits for it.
  alive() {
    local state
    state=$(sed 's/^.*) //' "/proc/$pid/stat" 2>/dev/null | awk '{print $1}') || return 1
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
  }
  # When the app is gone: how it ended, and its log kept out of the scratch
  # folder (which goes on exit) unless BENCH_KEEP_LOGS keeps it already.
  ended() {
    local label=$1 status=0 how kept
    wait "$pid" || status=$?
    how="status $status"
    [ "$status" -le 128 ] || how="signal $(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
    if [ -n "${BENCH_KEEP_LOGS:-}" ]; then
      kept=$BENCH_KEEP_LOGS/${log##*/}
    else
      kept=$(mktemp --suffix=".${log##*/}")
      cp "$log" "$kept"
    fi
    echo "ended $label ${how// /_} $kept"
    exit 0
  }
  # What the launch started runs out before anything is measured.
  local settled=0 quiet=${APP_SWITCH_CPU_QUIET_PERCENT:-1.5} settleMax=${APP_SWITCH_CPU_SETTLE_MAX_SECONDS:-120}
  sleep "${APP_SWITCH_CPU_SETTLE_SECONDS:-20}"
  settled=${APP_SWITCH_CPU_SETTLE_SECONDS:-20}
  while [ "$settled" -lt "$settleMax" ]; do
    local probe
    alive || ended settling
    probe=$(ticks)
    sleep 5
    settled=$((settled + 5))
    alive || ended settling
    awk -v used="$(($(ticks) - probe))" -v hz="$hz" -v quiet="$quiet" \
      'BEGIN { exit !(100 * used / hz / 5 < quiet) }' && break
  done
  echo "settled $settled"
  threadTicks() {
    for task in /proc/"$pid"/task/*; do
      # After the name in parentheses, which may hold spaces ("planning view f").
      printf '%s %s %s\n' "${task##*/}" "$(sed 's/^.*) //' "$task/stat" | awk '{print $12 + $13}')" "$(cat "$task/comm")"
    done
  }
  measure() {
    local label=$1 switching=$2 before after
    alive || ended "$label"
    threadTicks >"$scratch/threads.before"
    before=$(ticks)
    local recorder=
    if [ -n "${APP_SWITCH_CPU_PERF:-}" ]; then
      perf record -q -F 499 --call-graph dwarf,32768 -p "$pid" -o "$APP_SWITCH_CPU_PERF.$(basename "$history" .db).$label" \
        -- sleep "$seconds" >/dev/null 2>&1 & recorder=$!
    fi
    local turn=0
    if [ "$switching" = yes ]; then
      local ends=$((SECONDS + seconds))
      while [ "$SECONDS" -lt "$ends" ]; do
        if [ $((turn % 2)) = 0 ]; then target=$editor; else target=$mail; fi
        xdotool windowactivate "$target" 2>/dev/null || true
        turn=$((turn + 1))
        sleep 2
      done
    else
      sleep "$seconds"
    fi
    # A stretch the app did not live through has no figure.
    alive || ended "$label"
    after=$(ticks)
    [ -z "$recorder" ] || wait "$recorder" || true
    threadTicks >"$scratch/threads.after"
    echo "$label $((after - before)) $turn"
    if [ -n "${APP_SWITCH_CPU_THREADS:-}" ]; then
      awk 'NR == FNR { before[$1] = $2; next } { $2 -= before[$1]; if ($2 > 0) print "#", $0 }' \
        "$scratch/threads.before" "$scratch/threads.after" | sort -k3 -rn | head -8 >&2
    fi
  }
  shift 3
  for label in "$@"; do
    case $label in
      idle*) measure "$label" no ;;
      *) measure "$label" yes ;;
    esac
  done
  grep -q "recording state recording" "$log" ||
    echo "app_switch_cpu: launch $launch: recording never started: $(cat "$log")" >&2
  kill -TERM "$pid"
  wait "$pid" || true
)

# The day on screen: the one of the history's last block.
daySize() {
  sqlite3 -readonly "$1" "SELECT day || ': ' || COUNT(*) || ' blocks of ' || COUNT(DISTINCT thing_id) || ' things' \
    FROM blocks WHERE day = (SELECT day FROM blocks ORDER BY end_ts DESC LIMIT 1)"
}

# ticks.<size>.<label> and switches.<size>.<label> add up over the rounds;
# round.<size>.<n> holds each round's switch figure; lost.<size>.<label>
# says why a stretch of that figure has none (its launch ended early).
declare -A ticks switches rounds lost
rounds_wanted=${APP_SWITCH_CPU_ROUNDS:-2}
sizes=${APP_SWITCH_CPU_ONLY:-short long}
for size in $sizes; do
  history=${!size}
  echo "app_switch_cpu: $size history: $(sqlite3 -readonly "$history" "SELECT COUNT(*) FROM blocks") blocks" \
    "from $(basename "$history"), the day on screen $(daySize "$history")"
done
percent() { awk -v used="$1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.2f", (s > 0 ? 100 * used / hz / s : 0) }'; }
# One run of the app on the history of `size`, its figures noted and printed.
measured() {
  local size=$1 round=$2 window=$3
  shift 3
  local history=${!size} label used turns launch="$size-round$round-window-$window" wanted=" $* " reason=
  while read -r label used turns; do
    if [ "$label" = settled ]; then
      echo "app_switch_cpu: $size, round $round, window $window: settled after $used s"
      continue
    fi
    if [ "$label" = ended ]; then
      # used: the stretch it ended in; turns: how it ended, and its log.
      local how=${turns%% *} kept=${turns#* }
      reason="the app of launch $launch was gone before its $used stretch ended (${how//_/ }); its log: $kept"
      echo "app_switch_cpu: $reason" >&2
      break
    fi
    wanted=${wanted/ $label / }
    ticks[$size.$label]=$((${ticks[$size.$label]:-0} + used))
    switches[$size.$label]=$((${switches[$size.$label]:-0} + turns))
    [ "$label" = switches-window-open ] && rounds[$size.$round]=$(percent "$used" "$seconds")
    awk -v size="$size" -v round="$round" -v label="$label" -v used="$used" -v hz="$hz" -v s="$seconds" \
      -v turns="$turns" 'BEGIN { printf "app_switch_cpu: %s, round %d, %s: %.2f %% of a core over %d s", \
        size, round, label, 100 * used / hz / s, s; \
        if (turns > 0) printf ", %d switches, %.1f ms of CPU each", turns, 1000 * used / hz / turns; print "" }'
  done < <(run "$history" "$launch" "$window" "$@")
  # Whatever stretch got no figure, the launch's or a later one's, leaves
  # its figure without it.
  for label in $wanted; do
    [ -n "${lost[$size.$label]:-}" ] || lost[$size.$label]=${reason:-"launch $launch gave no $label stretch"}
  done
}
order=($sizes)
for round in $(seq "$rounds_wanted"); do
  for size in "${order[@]}"; do
    if [ "$round" = 1 ]; then
      measured "$size" "$round" open switches-window-open idle-window-open
    else
      measured "$size" "$round" open switches-window-open
    fi
  done
  # The next round starts with the history this one ended with.
  reversed=()
  for size in "${order[@]}"; do reversed=("$size" "${reversed[@]}"); done
  order=("${reversed[@]}")
done
for size in $sizes; do measured "$size" 1 closed switches-window-closed; done

# Each figure over all its rounds' time.
declare -A figure
for size in $sizes; do
  for label in switches-window-open idle-window-open switches-window-closed; do
    stretches=1
    [ "$label" = switches-window-open ] && stretches=$rounds_wanted
    if [ -n "${lost[$size.$label]:-}" ]; then
      echo "app_switch_cpu: $size, $label: no figure: ${lost[$size.$label]}"
      continue
    fi
    figure[$size.$label]=$(percent "${ticks[$size.$label]:-0}" "$((seconds * stretches))")
    echo "app_switch_cpu: $size, $label: ${figure[$size.$label]} % of a core over $((seconds * stretches)) s"
  done
done
# (set -u takes an empty array's length for an unbound variable)
status=0
for label in switches-window-open idle-window-open switches-window-closed; do
  for size in $sizes; do [ -z "${lost[$size.$label]:-}" ] || status=1; done
done
[ -z "${APP_SWITCH_CPU_ONLY:-}" ] || exit "$status"
for label in switches-window-open idle-window-open switches-window-closed; do
  if [ -z "${figure[short.$label]:-}" ] || [ -z "${figure[long.$label]:-}" ]; then
    echo "app_switch_cpu: $label: no ratio, a stretch is missing"
    continue
  fi
  awk -v label="$label" -v a="${figure[short.$label]}" -v b="${figure[long.$label]}" \
    'BEGIN { printf "app_switch_cpu: %s: %.2f %% -> %.2f %% of a core, long / short %.2fx\n", label, a, b, (a > 0 ? b / a : 0) }'
done
# The spread: the ratio of each round's pair.
for round in $(seq "$rounds_wanted"); do
  if [ -z "${rounds[short.$round]:-}" ] || [ -z "${rounds[long.$round]:-}" ]; then
    echo "app_switch_cpu: switches-window-open, round $round alone: no ratio, a stretch is missing"
    continue
  fi
  awk -v round="$round" -v a="${rounds[short.$round]}" -v b="${rounds[long.$round]}" \
    'BEGIN { printf "app_switch_cpu: switches-window-open, round %d alone: %.2f %% -> %.2f %%, long / short %.2fx\n", round, a, b, (a > 0 ? b / a : 0) }'
done
# What the window adds to a switch (the open window's CPU per switch less
# the closed one's), for each thousand blocks of the day on screen: the two
# histories' days are not the same size, and that share of a switch's work
# follows its day. Equal figures mean the window's work does not grow with
# the history; a ratio over 1 is work that does.
perBlocks() {
  local size=$1 blocks
  blocks=$(sqlite3 -readonly "${!size}" "SELECT COUNT(*) FROM blocks \
    WHERE day = (SELECT day FROM blocks ORDER BY end_ts DESC LIMIT 1)")
  awk -v open="${ticks[$size.switches-window-open]:-0}" -v openTurns="${switches[$size.switches-window-open]:-0}" \
    -v closed="${ticks[$size.switches-window-closed]:-0}" -v closedTurns="${switches[$size.switches-window-closed]:-0}" \
    -v hz="$hz" -v blocks="$blocks" 'BEGIN {
      if (openTurns == 0 || closedTurns == 0 || blocks == 0) exit 1
      printf "%.2f %.1f %d", 1000 * (open / openTurns - closed / closedTurns) / hz * 1000 / blocks,
        1000 * (open / openTurns - closed / closedTurns) / hz, blocks }'
}
if [ -z "${figure[short.switches-window-open]:-}" ] || [ -z "${figure[long.switches-window-open]:-}" ] ||
  [ -z "${figure[short.switches-window-closed]:-}" ] || [ -z "${figure[long.switches-window-closed]:-}" ]; then
  echo "app_switch_cpu: the window's share of a switch: no figure, a stretch is missing"
else
  read -r shortShare shortMs shortBlocks <<<"$(perBlocks short)"
  read -r longShare longMs longBlocks <<<"$(perBlocks long)"
  for size in short long; do
    share=${size}Share ms=${size}Ms blocks=${size}Blocks
    echo "app_switch_cpu: $size, the window's share of a switch: ${!ms} ms of CPU, ${!share} ms per 1000 blocks" \
      "of the day on screen (${!blocks} blocks)"
  done
  awk -v a="$shortShare" -v b="$longShare" \
    'BEGIN { printf "app_switch_cpu: the window'"'"'s share of a switch per 1000 blocks of the day: long / short %.2fx\n", (a > 0 ? b / a : 0) }'
fi
exit "$status"
