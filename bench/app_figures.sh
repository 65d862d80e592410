#!/usr/bin/env bash
# Every whole-app figure on a short and a long history, in one table: runs
# the desktop benchmarks (bench/app_launch_window.sh, app_ui_thread.sh,
# app_relaunch_after_recording.sh, app_switch_cpu.sh) and the relink and
# rules-change benchmarks on the histories the app itself linked and
# settled (bench/settled_history.sh), and prints each figure at both sizes,
# the long one's ratio to the short one and whether the long one meets its
# target. Each script's own output is kept in the output folder.
#
#   bench/app_figures.sh [build folder] [output folder]
#   (default: build/rel, a new folder under /tmp)
#
# The histories: the newest year-100000-* and year-1000000-* settled (else
# linked) by the app under /tmp/orlune-bench. It takes 30–45 minutes.
# APP_FIGURES_SKIP="relink rules switch" leaves out those steps;
# APP_FIGURES_TABLE_ONLY=1 prints the table again from an output folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/rel}
out=${2:-$(mktemp -d /tmp/app-figures.XXXXXX)}
mkdir -p "$out"
app=$build/bin/orlune
[ -x "$app" ] || { echo "app_figures: no app at $app (build the benchmarks' configuration)" >&2; exit 1; }
history() {
  ls -t /tmp/orlune-bench/year-"$1"-*-settled-by-app.db 2>/dev/null | head -1 ||
    ls -t /tmp/orlune-bench/year-"$1"-*-linked-by-app.db 2>/dev/null | head -1 || true
}
short=$(history 100000)
long=$(history 1000000)
[ -f "$short" ] && [ -f "$long" ] ||
  { echo "app_figures: no 100 k or 1 M history under /tmp/orlune-bench (bench/settled_history.sh)" >&2; exit 1; }
skip=" ${APP_FIGURES_SKIP:-} "
step() {
  local name=$1
  shift
  echo "app_figures: $name" >&2
  "$@" >"$out/$name.out" 2>"$out/$name.err" || echo "app_figures: $name failed (see $out/$name.err)" >&2
}

for size in short long; do
  [ -z "${APP_FIGURES_TABLE_ONLY:-}" ] || break
  db=${!size}
  step "launch-$size" "$root/bench/app_launch_window.sh" "$app" "$db" copied clean warm
  step "ui-thread-$size" "$root/bench/app_ui_thread.sh" "$app" "$db"
  step "relaunch-$size" "$root/bench/app_relaunch_after_recording.sh" "$app" "$db" 1
done
[ -n "${APP_FIGURES_TABLE_ONLY:-}" ] && skip=" switch relink rules "
[[ $skip == *" switch "* ]] || step switch "$root/bench/app_switch_cpu.sh" "$app" "$short" "$long"
[[ $skip == *" relink "* ]] || [ ! -x "$build/bin/app_relink_bench" ] ||
  step relink "$build/bin/app_relink_bench" --benchmark_filter=BM_FullRelinkRolledBack
[[ $skip == *" rules "* ]] || [ ! -x "$build/bin/open_after_rules_change_bench" ] ||
  step rules "$build/bin/open_after_rules_change_bench" --benchmark_format=json

python3 - "$out" <<'EOF'
import json, re, sys
from pathlib import Path

out = Path(sys.argv[1])

def text(name):
    path = out / name
    return path.read_text(errors="replace") if path.exists() else ""

def number(pattern, source):
    found = re.findall(pattern, source, re.M)
    return float(found[-1]) if found else None

def most(*values):
    values = [v for v in values if v is not None]
    return max(values) if values else None

def per_size(size):
    launch, ui, relaunch = text(f"launch-{size}.out"), text(f"ui-thread-{size}.out"), text(f"relaunch-{size}.out")
    ui_turn = lambda phase: number(rf"^app_ui_thread: longest main-loop turn, {phase}: (\d+) ms", ui)
    return {
        "cold": number(r"^app_launch_window: clean (\d+) ms", launch),
        "copied": number(r"^app_launch_window: copied (\d+) ms", launch),
        "warm": number(r"^app_launch_window: warm (\d+) ms", launch),
        "turn launch": ui_turn("launch"),
        "turn relaunch": number(r"longest main-loop turn (\d+) ms", relaunch),
        "turn pages": most(ui_turn("the detail overlay"), ui_turn("first visit, streams"),
                           ui_turn("opening every other page")),
        "turn recording": ui_turn("recording"),
        "streams": number(r"^app_ui_thread: first visit, streams: (\d+) ms", ui),
        "you": number(r"^app_ui_thread: first visit, you: (\d+) ms", ui),
        "peak relaunch": number(r"peak (\d+) MB", relaunch),
        "peak pages": number(r"^app_ui_thread: peak RSS with every page opened once: ([\d.]+) MB", ui),
        "sigterm": number(r"^app_ui_thread: SIGTERM -> exit: (\d+) ms", ui),
    }

short, long = per_size("short"), per_size("long")
switch = text("switch.out")
for size, key in (("short", short), ("long", long)):
    figure = lambda label: number(rf"^app_switch_cpu: {size}(?: \(\d+ blocks\))?, {label}: ([\d.]+) %", switch)
    key["idle"] = figure("idle-window-open")
    key["switch"] = figure("switches-window-open")
relink = text("relink.err")
short["relink"] = number(r"^full relink, rolled back\s+([\d.]+) /", relink)
long["relink"] = number(r"^full relink, rolled back\s+\S+ / \S+ / \S+\s+([\d.]+) /", relink)
try:
    rules = json.loads(text("rules.out") or "{}").get("benchmarks", [])
except json.JSONDecodeError:
    rules = []
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}
for run in rules:
    if "/deferred:1" in run.get("name", ""):
        long["rules"] = run.get("real_time", 0) * scale.get(run.get("time_unit", "ms"), 1e-3)

rows = [
    ("launch → window with the day's content, cold, after a clean close", "cold", "ms", "<", 1500),
    ("the same without the clean-close mark (copied in, after a crash)", "copied", "ms", "<", 1500),
    ("the same, warm", "warm", "ms", "<", 500),
    ("longest main-loop turn, launch", "turn launch", "ms", "<=", 16),
    ("longest turn, first launch after recording", "turn relaunch", "ms", "<=", 16),
    ("longest turn, opening every page", "turn pages", "ms", "<=", 16),
    ("longest turn, recording", "turn recording", "ms", "<=", 16),
    ("Streams page, first visit", "streams", "ms", "<", 150),
    ("You page, first visit", "you", "ms", "<", 100),
    ("peak RSS, launch after recording", "peak relaunch", "MB", "<", 200),
    ("peak RSS, every page opened once", "peak pages", "MB", "<", 150),
    ("a full relink, rolled back", "relink", "s", "<", 3),
    ("idle CPU, window open on Today, recording", "idle", "%", "<", 0.5),
    ("CPU, a window switch every 2 s", "switch", "%", "ratio", 1.2),
    ("SIGTERM → exit", "sigterm", "ms", "<", 1000),
    ("open after a rules change (the open's share)", "rules", "s", "<", 2),
]

def shown(value, unit):
    if value is None:
        return "—"
    return f"{value:.2f} {unit}" if unit in ("s", "%") else f"{value:.0f} {unit}"

print("| figure | 100 k | 1 M | ratio | target at 1 M | met |")
print("|---|---|---|---|---|---|")
for label, key, unit, kind, target in rows:
    a, b = short.get(key), long.get(key)
    ratio = b / a if a and b is not None else None
    if kind == "ratio":
        met, goal = (ratio is not None and ratio <= target), f"≤ {target}× the 100 k figure"
    else:
        met = b is not None and (b < target if kind == "<" else b <= target)
        goal = f"{kind.replace('<=', '≤')} {target} {unit}"
    print(f"| {label} | {shown(a, unit)} | {shown(b, unit)} | "
          f"{'—' if ratio is None else f'{ratio:.2f}×'} | {goal} | {'yes' if met else 'no'} |")
EOF
echo "app_figures: each script's output is in $out" >&2
