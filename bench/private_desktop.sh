# shellcheck shell=bash
# Sourced by the desktop benchmarks: a private desktop for one run of the
# app. Makes $scratch (home, data, config, cache and runtime folders,
# removed on exit with every process listed in $pids), starts an X server
# with openbox, private session and system buses and, when installed, the
# session's accessibility bus switched on, and exports the environment that
# points the app at all of it. The screen is $desktop_screen when the
# sourcing script sets it (1280x800x24 otherwise). faked_clock gives the
# scripts that run the app at another moment its clock. With BENCH_KEEP_LOGS
# set to a folder, the run's logs ($scratch/*.log) are copied there on exit.
launcher=/usr/libexec/at-spi-bus-launcher

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "${BENCH_KEEP_LOGS:-}" ]; then
    mkdir -p "$BENCH_KEEP_LOGS" && cp "$scratch"/*.log "$BENCH_KEEP_LOGS"/ 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch"/{home,data/Orlune,config,cache,runtime}
chmod 700 "$scratch/runtime"

# The X server takes the first free display and says which once it listens,
# so runs side by side never meet on one.
Xvfb -displayfd 3 -screen 0 "${desktop_screen:-1280x800x24}" -nolisten tcp 3>"$scratch/display" \
  >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 200); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || { echo "private_desktop: the X server did not start" >&2; exit 1; }
display=:$(head -1 "$scratch/display")
DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
session=$(dbus-daemon --session --fork --print-address=1 --print-pid=2 2>"$scratch/session.pid" | head -1)
pids+=("$(cat "$scratch/session.pid")")
system=$(dbus-daemon --session --fork --print-address=1 --print-pid=2 2>"$scratch/system.pid" | head -1)
pids+=("$(cat "$scratch/system.pid")")
export DISPLAY=$display DBUS_SESSION_BUS_ADDRESS=$session DBUS_SYSTEM_BUS_ADDRESS=$system
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config
export XDG_CACHE_HOME=$scratch/cache XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=offscreen
if [ -x "$launcher" ]; then
  GSETTINGS_BACKEND=memory "$launcher" --launch-immediately >/dev/null 2>&1 & pids+=($!)
  for _ in $(seq 50); do
    busctl --address="$session" set-property org.a11y.Bus /org/a11y/bus org.a11y.Status IsEnabled b true \
      2>/dev/null && break
    sleep 0.2
  done
fi

# Sets `clock` to the command prefix that starts a program's clock at
# "$1" (as date takes it: "YYYY-MM-DD HH:MM:SS", local) through
# libfaketime; empty, and false, when libfaketime is not installed. Only the
# clock is faked: the monotonic clock and the file times that stat reports
# stay real. libfaketime shifts stat's times by default, and fontconfig then
# finds every font folder newer than its cache, scans the fonts again and
# rewrites the machine's cache (/var/cache/fontconfig) with the shifted
# times: each start under a faked clock, and the next start of any program
# on the real one, paid a font scan that no one's desktop pays.
faked_clock() {
  clock=()
  local library
  library=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -1 || true)
  [ -n "$library" ] || return 1
  # shellcheck disable=SC2034 # the sourcing script runs the program after it
  clock=(env "LD_PRELOAD=$library" "FAKETIME=@$1" FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1)
}
