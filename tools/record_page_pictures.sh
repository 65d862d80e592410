#!/usr/bin/env bash
# Pictures of every page of the app as a user meets them, to be looked at:
# runs the built app on a private X display (Xvfb, openbox, a tray, private
# buses, the accessibility bus) over a copy of the example history
# (tools/make_example_history.sh), in the history's zone with its clock at
# the history's "now" (faketime), once in the light and once in the dark
# appearance, and writes one PNG per page and size into the folder given:
#
#   today-panel-<scheme>.png                the Today panel, from the tray
#   <page>-<scheme>-<width>.png             the window at its default size
#                                           (1394 × 938) and at its
#                                           narrowest (970 × 938): the day
#                                           page, Streams, a stream's page,
#                                           a thing's page, Insights, Plan,
#                                           You and every Settings section
#   onboarding-<n>-<step>-<scheme>.png      each first-run step, on a fresh
#                                           data folder, at the window's
#                                           default size
#
# Pages are reached as a user reaches them, by their controls, found by
# their accessible names on the accessibility bus
# (tests/testing/accessibility_tree_dump.py) and pressed there. Next to
# each picture, <name>.txt lists what the page showed named, so a picture
# can be read against its texts.
#
#   tools/record_page_pictures.sh <output folder> [path/to/orlune] [example history folder]
#   (default: build/rel/bin/orlune, the example history made with that build)
#
# Takes about seven minutes with the sanitizer build on two cores once the
# example history exists (making that history first takes about three more,
# tools/make_example_history.sh). Not run by CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: record_page_pictures.sh <output folder> [path/to/orlune] [example history]" >&2; exit 2; }
out=$1
app=${2:-$root/build/rel/bin/orlune}
history=${3:-}
[ -x "$app" ] || { echo "record_page_pictures: no app at $app" >&2; exit 1; }
"$root/scripts/install-deps" "$root/scripts/recording-tool-packages.txt"
for program in Xvfb openbox dbus-daemon sqlite3 xdotool trayer import; do
  command -v "$program" >/dev/null || { echo "record_page_pictures: $program is not installed" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "record_page_pictures: python3-pyatspi is not installed" >&2; exit 1; }
[ -n "$history" ] || history=$("$root/tools/make_example_history.sh" "$(dirname "$(dirname "$app")")")
[ -f "$history/settled/Orlune/journal.db" ] && [ -f "$history/now" ] ||
  { echo "record_page_pictures: no example history at $history" >&2; exit 1; }
read -r _ last_day end_time zone <"$history/now"
mkdir -p "$out"
out=$(cd "$out" && pwd)
started=$SECONDS

desktop_screen=1600x1000x24
# shellcheck source=bench/private_desktop.sh
source "$root/bench/private_desktop.sh"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0 TZ=$zone
# A sanitizer build's reports go into the output folder (asan.<pid>).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:verify_asan_link_order=0:log_path=$out/asan}
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
  --transparent false >/dev/null 2>&1 & pids+=($!)
faked_clock "$last_day $end_time" || { echo "record_page_pictures: libfaketime is not installed" >&2; exit 1; }
dump=$root/tests/testing/accessibility_tree_dump.py
app_pid=

window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
wait_window() {  # title
  local id=
  for _ in $(seq 150); do id=$(window "$1") && [ -n "$id" ] && break; sleep 0.2; done
  [ -n "$id" ] || { echo "record_page_pictures: no window \"$1\"" >&2; return 1; }
  echo "$id"
}
# What the app shows named, one "role<TAB>name" a line.
showing() { /usr/bin/python3 "$dump" showing "$app_pid" 2>/dev/null || true; }
# Presses the control of that accessible name; waits for it to show first.
press() {  # name
  for _ in $(seq 40); do
    /usr/bin/python3 "$dump" press "$app_pid" "$1" 2>/dev/null && return 0
    sleep 0.25
  done
  echo "record_page_pictures: nothing named \"$1\" to press" >&2
  return 1
}
# Clicks the middle of the shown element of that name, as a pointer does:
# for the controls whose accessible action only focuses them.
cat >"$scratch/centre.py" <<'PYTHON'
import sys
import pyatspi
def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)
pid, name = int(sys.argv[1]), sys.argv[2]
for app in pyatspi.Registry.getDesktop(0):
    if app is None or app.get_process_id() != pid:
        continue
    for node in walk(app):
        if node.name != name or not node.getState().contains(pyatspi.STATE_SHOWING):
            continue
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width > 0 and box.height > 0:
            print(box.x + box.width // 2, box.y + box.height // 2)
            sys.exit(0)
sys.exit(1)
PYTHON
# Every shown text and control with a name, and where it is in its window:
# "role<TAB>name<TAB>x y width height" a line.
cat >"$scratch/boxes.py" <<'PYTHON'
import sys
import pyatspi
ROLES = {pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
         pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_HEADING, pyatspi.ROLE_TEXT,
         pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_STATIC, pyatspi.ROLE_LINK,
         pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER, pyatspi.ROLE_TABLE_CELL}
def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)
pid, title = int(sys.argv[1]), sys.argv[2]
for app in pyatspi.Registry.getDesktop(0):
    if app is None or app.get_process_id() != pid:
        continue
    for window in app:
        if window is None or window.name != title or not window.getState().contains(pyatspi.STATE_SHOWING):
            continue
        # Qt answers window-relative extents wrongly: the desktop's, less
        # the window's own corner.
        origin = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        for node in walk(window):
            state = node.getState()
            if node.getRole() not in ROLES or not state.contains(pyatspi.STATE_SHOWING):
                continue
            if not node.name and node.getRole() != pyatspi.ROLE_TEXT:
                continue
            try:
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            except NotImplementedError:
                continue
            if box.width < 2 or box.height < 2:
                continue
            enabled = "enabled" if state.contains(pyatspi.STATE_ENABLED) else "disabled"
            name = " ".join(node.name.split())
            print(f"{node.getRoleName()}\t{name}\t{box.x - origin.x} {box.y - origin.y} {box.width} {box.height}"
                  f"\t{enabled}")
        break
PYTHON
click() {  # name
  local at
  for _ in $(seq 40); do
    at=$(/usr/bin/python3 "$scratch/centre.py" "$app_pid" "$1" 2>/dev/null) && break
    sleep 0.25
  done
  [ -n "$at" ] || { echo "record_page_pictures: nothing named \"$1\" to click" >&2; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $at click 1
}
shot() {  # window-id name
  # Pages fill in from the database queue: a moment for the last answers.
  sleep "${ORLUNE_PICTURES_SETTLE:-2}"
  xdotool mousemove 0 0
  import -window "$1" "$out/$2.png"
  showing >"$out/$2.txt"
  /usr/bin/python3 "$scratch/boxes.py" "$app_pid" "$(xdotool getwindowname "$1")" >"$out/$2.boxes" 2>/dev/null || true
  echo "record_page_pictures: $2" >&2
}
start_app() {  # log
  "${clock[@]}" "$app" >>"$1" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
}
stop_app() {
  kill -TERM "$app_pid" 2>/dev/null || true
  for _ in $(seq 150); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.2; done
  kill -KILL "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
}
fresh_data() {  # meta rows as "('key', 'value'), ..." or empty
  rm -rf "$scratch/data" "$scratch/config" "$scratch/cache"
  mkdir -p "$scratch/config" "$scratch/cache"
  if [ -n "$1" ]; then
    cp -a "$history/settled" "$scratch/data"
    sqlite3 "$scratch/data/Orlune/journal.db" "INSERT OR REPLACE INTO meta (key, value) VALUES $1"
  else
    mkdir -p "$scratch/data/Orlune"
  fi
}

sections=(Recording Permissions Notifications Appearance Categories Goals "Personal and work" Privacy Data)

for scheme in light dark; do
  fresh_data "('onboardingCompleted', '1'), ('recordingConsented', '1'), ('appearanceTheme', '$scheme')"
  db=$scratch/data/Orlune/journal.db
  start_app "$out/app-$scheme.log"
  for _ in $(seq 900); do
    [ "$(sqlite3 -readonly "$db" "SELECT value FROM meta WHERE key = 'captureStopCause'" 2>/dev/null)" = running ] \
      && break
    kill -0 "$app_pid" 2>/dev/null || { echo "record_page_pictures: the app ended" >&2; exit 1; }
    sleep 0.2
  done
  sleep 3

  # The Today panel, from the tray item.
  eval "$(xdotool search --name '^panel$' getwindowgeometry --shell | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  shot "$(wait_window 'Orlune Today')" "today-panel-$scheme"
  xdotool key Escape
  sleep 1

  # The window: a second start brings it.
  "${clock[@]}" "$app" >>"$out/app-$scheme.log" 2>&1 || true
  main=$(wait_window Orlune)
  for size in 1394x938 970x938; do
    width=${size%x*}
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool windowsize --sync "$main" "${size%x*}" "${size#*x}" 2>/dev/null || xdotool windowsize "$main" "${size%x*}" "${size#*x}"
    xdotool windowmove "$main" 0 30
    sleep 1
    press TODAY && shot "$main" "day-$scheme-$width"
    press STREAMS && shot "$main" "streams-$scheme-$width"
    # The first stream of the list, its page, and the first item its log
    # lists: that thing's page.
    stream=$(showing | awk -F'\t' '$1 == "push button" && $2 != "" { print $2 }' |
      grep -v -x -E 'TODAY|STREAMS|INSIGHTS|PLAN|YOU|SETTINGS' | head -1)
    if [ -n "$stream" ] && click "$stream"; then
      shot "$main" "stream-$scheme-$width"
      thing=$(showing | awk -F'\t' '$1 == "list item" { print $2; exit }')
      if [ -n "$thing" ] && click "$thing"; then shot "$main" "thing-$scheme-$width"; fi
    fi
    press INSIGHTS && shot "$main" "insights-$scheme-$width"
    press PLAN && shot "$main" "plan-$scheme-$width"
    press YOU && shot "$main" "you-$scheme-$width"
    press SETTINGS
    for section in "${sections[@]}"; do
      press "$section" && shot "$main" "settings-$(echo "$section" | tr 'A-Z ' 'a-z-')-$scheme-$width"
    done
  done
  stop_app
done
# The first run, on a fresh data folder: each step, moved on by its
# forward button (recording enabled, the calendar left for later). The dark
# run's folder holds only the appearance, set after a first start that
# made the journal.
for scheme in light dark; do
  fresh_data ""
  db=$scratch/data/Orlune/journal.db
  if [ "$scheme" = dark ]; then
    start_app "$out/app-onboarding-$scheme.log"
    for _ in $(seq 300); do
      [ -n "$(sqlite3 -readonly "$db" "SELECT value FROM meta WHERE key = 'captureStopCause'" 2>/dev/null)" ] && break
      sleep 0.2
    done
    stop_app
    sqlite3 "$db" "DELETE FROM meta WHERE key = 'recordingConsented'; \
      INSERT OR REPLACE INTO meta (key, value) VALUES ('appearanceTheme', 'dark')"
  fi
  start_app "$out/app-onboarding-$scheme.log"
  main=$(wait_window Orlune)
  xdotool windowmove "$main" 0 30
  for step in $(seq 1 12); do
    for _ in $(seq 40); do showing | grep -q "Step $step of 12" && break; sleep 0.25; done
    shot "$main" "onboarding-$(printf %02d "$step")-$scheme"
    case $step in
      3) press "Enable activity recording" && sleep 1 && press Continue ;;
      4) press "Not now" ;;
      12) ;;
      *) press Continue ;;
    esac
  done
  stop_app
done
# Contrast of every named text and control in its picture, as WCAG 2
# computes it: in each box the colour most of its pixels have is the
# background and the pixel that differs most from it the ink (the core of
# the glyphs). Written to contrast.tsv, lowest first: picture, ratio, ink,
# background, role, name, box. A box of 32 px or taller is taken for large
# text (3:1), any other for body text (4.5:1); disabled controls are left
# out, as WCAG has it.
cat >"$scratch/contrast.py" <<'PYTHON'
import collections, glob, os, subprocess, sys
def channel(v):
    v /= 255
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
def luminance(c):
    return 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2])
def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)
rows = []
for boxes in sorted(glob.glob(os.path.join(sys.argv[1], "*.boxes"))):
    picture = boxes[:-len(".boxes")] + ".png"
    if not os.path.exists(picture):
        continue
    size = subprocess.run(["identify", "-format", "%w %h", picture], capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    pixels = subprocess.run(["convert", picture, "-depth", "8", "rgb:-"], capture_output=True).stdout
    with open(boxes) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 4 or fields[3] != "enabled":
                continue
            x, y, w, h = (int(v) for v in fields[2].split())
            x0, y0, x1, y1 = max(0, x), max(0, y), min(width, x + w), min(height, y + h)
            if x1 - x0 < 2 or y1 - y0 < 2:
                continue
            counts = collections.Counter()
            for row in range(y0, y1):
                start = (row * width + x0) * 3
                line_bytes = pixels[start:start + (x1 - x0) * 3]
                for i in range(0, len(line_bytes), 3):
                    counts[line_bytes[i:i + 3]] += 1
            background = counts.most_common(1)[0][0]
            best, ink = 1.0, background
            for colour in counts:
                r = ratio(colour, background)
                if r > best:
                    best, ink = r, colour
            if ink == background:
                continue
            required = 3.0 if h >= 32 else 4.5
            rows.append((best, os.path.basename(picture)[:-4], "#" + ink.hex(), "#" + background.hex(), fields[0],
                         fields[1][:80], fields[2], required))
rows.sort()
with open(os.path.join(sys.argv[1], "contrast.tsv"), "w") as out:
    out.write("picture\tratio\tink\tbackground\trole\tname\tbox\trequired\n")
    for r in rows:
        out.write(f"{r[1]}\t{r[0]:.2f}\t{r[2]}\t{r[3]}\t{r[4]}\t{r[5]}\t{r[6]}\t{r[7]}\n")
short = sum(1 for r in rows if r[0] < r[7])
print(f"record_page_pictures: {len(rows)} texts measured, {short} below their ratio (contrast.tsv)", file=sys.stderr)
PYTHON
/usr/bin/python3 "$scratch/contrast.py" "$out"
echo "record_page_pictures: $(ls "$out"/*.png | wc -l) pictures in $out, $((SECONDS - started)) s" >&2
