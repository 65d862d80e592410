#!/usr/bin/env bash
# What one screen-reader query on a long list's row costs over the
# accessibility bus, the app's answer included: a private desktop (Xvfb,
# openbox, private buses, the accessibility bus switched on) shows the
# item log of a stream's page with ROWS items, or with --widget-rows the
# Personal and work lists' kind of list (bench/tools/long_list_probe), and
# pyatspi asks each query of its first and its last row many times over:
# the child count, the child at an index, the index in the parent, the
# name, the description, the state set, the relation set and the
# extents. Prints one "list_accessibility_queries: <rows> <query> row
# <n>: <µs>" line per query and row, the median of the repetitions.
#
#   bench/list_accessibility_queries.sh [path/to/long_list_probe] [--widget-rows] [ROWS...]
#
# A query should cost the same for the first row and the last, and for 10
# rows and 1,000.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
probe=${1:-$root/build/rel/bin/long_list_probe}
shift || true
kind=()
if [ "${1:-}" = --widget-rows ]; then
  kind=(--widget-rows)
  shift
fi
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 374 1000)
[ -x "$probe" ] || { echo "list_accessibility_queries: no probe at $probe" >&2; exit 1; }
for program in Xvfb openbox dbus-daemon; do
  command -v "$program" >/dev/null || { echo "list_accessibility_queries: $program is not installed" >&2; exit 1; }
done
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "list_accessibility_queries: python3-pyatspi is not installed" >&2; exit 1; }
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

for rows in "${sizes[@]}"; do
  "$probe" "${kind[@]}" "$rows" >"$scratch/probe.log" 2>&1 &
  probe_pid=$!
  pids+=("$probe_pid")
  /usr/bin/python3 - "$probe_pid" "$rows" <<'EOF'
import statistics, sys, time
import pyatspi

pid, rows = int(sys.argv[1]), int(sys.argv[2])
REPEATS = 200


def find_list(deadline):
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is None or app.get_process_id() != pid:
                    continue
            except Exception:
                continue
            # The widest container of `rows` children: the item log, or the
            # lists of widget rows.
            found = pyatspi.findDescendant(app, lambda o: o is not None and o.childCount == rows)
            if found is not None:
                return found
        time.sleep(0.2)
    raise SystemExit("list_accessibility_queries: the probe's list never showed on the bus")


def median_us(ask):
    times = []
    for _ in range(REPEATS):
        start = time.perf_counter_ns()
        ask()
        times.append(time.perf_counter_ns() - start)
    return statistics.median(times) / 1000


listed = find_list(time.monotonic() + 60)
for index in (0, rows - 1):
    row = listed.getChildAtIndex(index)
    queries = [
        ("childCount", lambda: listed.get_child_count()),
        ("childAtIndex", lambda: listed.get_child_at_index(index)),
        ("indexInParent", lambda: row.get_index_in_parent()),
        ("name", lambda: row.get_name()),
        ("description", lambda: row.get_description()),
        ("stateSet", lambda: row.get_state_set()),
        ("relationSet", lambda: row.get_relation_set()),
        ("extents", lambda: row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)),
    ]
    for name, ask in queries:
        ask()
        print(f"list_accessibility_queries: {rows} {name} row {index + 1}: {median_us(ask):.0f} µs", flush=True)
EOF
  kill "$probe_pid" 2>/dev/null || true
  wait "$probe_pid" 2>/dev/null || true
done
