#!/usr/bin/env bash
# A new user's first run on GNOME (Wayland), for real: a headless GNOME Shell
# with XWayland in a private namespace (its own /tmp, network and processes),
# with none of the app's files (empty data, config and cache folders, no
# extension installed), and ./scripts/run started inside it as the user
# would. Only the tests' helper extension is in the shell (it activates
# windows, taps keys and takes pictures; the shell's own screenshot service
# answers only its own programs).
#
#   tools/gnome_first_run.sh run [OUT]     the whole first run, then ends it
#   tools/gnome_first_run.sh start [OUT]   starts the session, prints its pid
#   tools/gnome_first_run.sh in PID 'CMD'   runs the shell command CMD inside that session
#   tools/gnome_first_run.sh stop PID       ends it
#
# OUT (build/gnome-first-run by default) gets the logs, the session's
# environment (session.env) and the pictures. Inside, `session` (a shell
# function of session.env) offers: relogin (a new shell on the same buses,
# as a logout and login would), activate TITLE, key KEYSYM, windows,
# shot NAME [X Y W H], journal SQL. Run as root (the session runs as nobody).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
self="$root/tools/gnome_first_run.sh"

case "${1:-}" in
  run)
    out=$(realpath -m "${2:-$root/build/gnome-first-run}")
    pid=$("$self" start "$out")
    trap '"$self" stop "$pid" 2>/dev/null' EXIT
    "$self" in "$pid" "'$self' steps"
    ;;
  steps)
    . "$OUT/session.env"
    # Inside the session: the user's path, by the keyboard (xdotool into
    # the app's XWayland window; the shell's own keyboard for the shell).
    wait_for() {  # a shell command, a timeout in seconds
      for _ in $(seq $(($2 * 5))); do eval "$1" && return 0; sleep 0.2; done
      echo "waited in vain for: $1" >&2
      session shot failed >/dev/null
      return 1
    }
    shown() { session windows | grep -q "\"title\":\"$1\""; }
    front() { session windows | grep -q "\"title\":\"$1\",[^}]*\"focus\":true"; }
    keys() { for k in "$@"; do xdotool key "$k"; sleep 0.4; done; }
    app_said() { grep -q "$1" "$OUT/$2"; }
    setsid ./scripts/run >"$OUT/app.log" 2>&1 </dev/null &
    wait_for 'shown Orlune' 900
    session key Escape >/dev/null  # out of the overview the shell starts in
    session activate Orlune >/dev/null
    wait_for 'front Orlune' 20
    wait_for 'app_said "main window shows" app.log' 60
    sleep 2
    # Welcome, what it reads, then the permission: Enable, and Yes.
    keys Return
    sleep 2
    keys Return
    sleep 2
    for _ in 1 2 3 4; do
      keys Return
      for _ in $(seq 20); do app_said "recording state awaitingPermission" app.log && break 2; sleep 0.2; done
    done
    wait_for 'app_said "recording state awaitingPermission" app.log' 5
    sleep 1
    keys alt+y
    wait_for 'app_said "recording state recording" app.log' 20
    sleep 2
    session shot onboarding-gnome-before >/dev/null
    # Back, Continue, then the card's Install Extension.
    keys Tab Tab Tab
    sleep 0.5
    session shot onboarding-gnome-install-focused >/dev/null
    keys space
    wait_for '[ -f "$XDG_DATA_HOME/gnome-shell/extensions/front-window@orlune.app/extension.js" ]' 20
    sleep 2
    session shot onboarding-gnome-after >/dev/null
    # On to Calendar, and the rest skipped: the Today panel opens.
    keys Return
    sleep 1
    keys Escape
    wait_for 'shown "Orlune Today"' 20
    sleep 1
    # The panel's settings button, Settings, then Permissions in its list.
    keys shift+Tab shift+Tab space
    wait_for 'shown Orlune' 20
    sleep 1.5
    keys shift+Tab Up Up Up space
    sleep 2
    session shot settings-gnome-before-login >/dev/null
    # Log out and in: a new shell; the app ends with its display and starts
    # again as its login item would.
    session relogin
    sleep 2
    setsid ./build/bin/orlune >"$OUT/app-after-login.log" 2>&1 </dev/null &
    wait_for 'shown Orlune' 60
    session key Escape >/dev/null
    session activate Orlune >/dev/null
    wait_for 'front Orlune' 20
    keys ctrl+comma
    sleep 2
    session shot settings-gnome-after-login >/dev/null
    # Windows in turn, each longer than the shortest stay that counts.
    : >"$OUT/stays.txt"
    stay() {  # title, then the command that opens it (empty: it is open)
      local title=$1
      shift
      if [ $# -gt 0 ]; then
        setsid "$@" >/dev/null 2>&1 </dev/null &
        echo "$title pid $!" >>"$OUT/stays.txt"
        wait_for "shown '$title'" 20
      fi
      session activate "$title" >/dev/null
      echo "$(date +%s%3N) front $title" >>"$OUT/stays.txt"
      sleep 35
    }
    stay "Zen notes" zenity --info --title "Zen notes" --text "Zen notes"
    stay "X shell" xterm -T "X shell" -e sleep 900
    stay "Zen plan" zenity --info --title "Zen plan" --text "Zen plan"
    stay "X shell"
    session activate Orlune >/dev/null
    echo "$(date +%s%3N) front Orlune" >>"$OUT/stays.txt"
    # The last stay is written once the next one has lasted long enough
    # not to be merged into it.
    sleep 25
    cat "$OUT/stays.txt"
    # The journal keeps no process ids: each window's program, for the
    # blocks' app path.
    grep ' pid ' "$OUT/stays.txt" | while read -r line; do
      id=${line##* }
      echo "${line% pid *}: pid $id runs $(readlink "/proc/$id/exe")"
    done
    session journal "SELECT id, start_ts, end_ts, app_name, bundle_id, window_title, app_path FROM blocks" |
      tee "$OUT/blocks.txt"
    ;;
  start)
    out=$(realpath -m "${2:-$root/build/gnome-first-run}")
    mkdir -p "$out"
    chmod 777 "$out"
    # ./scripts/run configures and builds again (a no-op when built) as
    # the session's user: the build folder is theirs.
    [ -d "$root/build" ] && chown -R 65534:65534 "$root/build"
    setsid unshare --mount --net --pid --fork --kill-child --mount-proc -- /bin/sh -c \
      'mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir -m 1777 /tmp/.X11-unix &&
       exec setpriv --reuid=65534 --regid=65534 --clear-groups -- "$0" inner "$1"' \
      "$self" "$out" >"$out/outer.log" 2>&1 </dev/null &
    outer=$!
    for _ in $(seq 600); do
      [ -e "$out/ready" ] && break
      kill -0 "$outer" 2>/dev/null || { cat "$out/outer.log"; exit 1; }
      sleep 0.1
    done
    [ -e "$out/ready" ] || { echo "the session did not come up"; cat "$out/outer.log"; exit 1; }
    # The namespace's first process (the inner shell) is unshare's child.
    pgrep -P "$outer" | head -1
    ;;
  in)
    pid=$2
    shift 2
    out=$(tr '\0' '\n' <"/proc/$pid/cmdline" | tail -1)
    exec nsenter -t "$pid" -m -n -p -- setpriv --reuid=65534 --regid=65534 --clear-groups -- \
      /bin/bash -c '. "$0/session.env"; cd "$1"; eval "$2"' "$out" "$root" "$*"
    ;;
  stop)
    # The namespace's first process: killed (it ignores other signals, as
    # every first process does), it ends every process of the session.
    kill -KILL "$2"
    ;;
  inner)
    out=$2
    export HOME=/tmp/home
    export XDG_RUNTIME_DIR=/tmp/runtime XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    export XDG_CACHE_HOME=$HOME/.cache XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
    export XDG_SESSION_DESKTOP=gnome GSETTINGS_BACKEND=keyfile
    mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/glib-2.0/settings" "$XDG_DATA_HOME/gnome-shell/extensions" \
      "$XDG_CACHE_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
    cp -r "$root/tests/testing/gnome_shell_helper" "$XDG_DATA_HOME/gnome-shell/extensions/test-helper@orlune.app"
    cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<'EOF'
[org/gnome/shell]
enabled-extensions=['test-helper@orlune.app']
welcome-dialog-last-shown-version='99'
[org/gnome/desktop/interface]
toolkit-accessibility=false
EOF
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
    dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$out/bus.log" 2>&1 &
    # The shell's login-manager code wants a system bus; a stand-in does.
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/tmp/system-bus
    dbus-daemon --session --nofork --address="$DBUS_SYSTEM_BUS_ADDRESS" >"$out/system-bus.log" 2>&1 &
    owned() {
      gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
    }
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/bus" ] && [ -S /tmp/system-bus ] && break; sleep 0.1; done
    start_shell() {
      WAYLAND_DISPLAY= DISPLAY= NO_AT_BRIDGE=1 gnome-shell --headless --wayland --virtual-monitor 1280x800 \
        >>"$out/shell.log" 2>&1 &
      echo $! >/tmp/shell.pid
      for _ in $(seq 300); do
        owned org.gnome.Shell && owned app.orlune.Tests.Shell && [ -S "$XDG_RUNTIME_DIR/wayland-0" ] &&
          ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* >/dev/null 2>&1 && break
        sleep 0.1
      done
      export XAUTHORITY
      XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -1)
      for _ in $(seq 300); do DISPLAY=:0 xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    }
    start_shell
    {
      echo "export HOME=$HOME XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR XDG_CONFIG_HOME=$XDG_CONFIG_HOME"
      echo "export XDG_DATA_HOME=$XDG_DATA_HOME XDG_CACHE_HOME=$XDG_CACHE_HOME XDG_SESSION_TYPE=wayland"
      echo "export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome GSETTINGS_BACKEND=keyfile"
      echo "export DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SYSTEM_BUS_ADDRESS"
      echo "export WAYLAND_DISPLAY=wayland-0 DISPLAY=:0 OUT=$out"
      echo "export XAUTHORITY=\$(ls \$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.* | head -1)"
      cat <<'EOF'
helper() { gdbus call --session -d app.orlune.Tests.Shell -o /app/orlune/Tests/Shell -m app.orlune.Tests.Shell."$@"; }
session() {
  local what=$1; shift
  case "$what" in
    activate) helper Activate "$1" ;;
    key) helper TapKey "$1" ;;
    windows) helper Windows ;;
    shot) helper Screenshot "${2:-0}" "${3:-0}" "${4:-1280}" "${5:-800}" "$OUT/$1.png" ;;
    journal) sqlite3 -readonly -header -column "$(find "$XDG_DATA_HOME" -name journal.db | head -1)" "$1" ;;
    relogin) touch "$OUT/relogin"; while [ -e "$OUT/relogin" ]; do sleep 0.2; done
             export XAUTHORITY=$(ls $XDG_RUNTIME_DIR/.mutter-Xwaylandauth.* | head -1) ;;
  esac
}
EOF
    } >"$out/session.env"
    touch "$out/ready"
    # A new login on request: the shell ends and a new one starts on the
    # same buses, with a new XWayland.
    while :; do
      if [ -e "$out/relogin" ]; then
        kill "$(cat /tmp/shell.pid)"
        while kill -0 "$(cat /tmp/shell.pid)" 2>/dev/null || owned org.gnome.Shell; do sleep 0.1; done
        rm -f "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*
        start_shell
        rm -f "$out/relogin"
      fi
      sleep 0.3
    done
    ;;
  *)
    sed -n 2,19p "$0"
    exit 2
    ;;
esac
