#!/usr/bin/python3
"""Whether Orca keeps up with Down pressed 4 times a second on a long list.

On a private desktop with Orca (the screen-reader walk's desktop,
tests/app/screen_reader_walk.py), the long-list probe
(bench/tools/long_list_probe) shows a stream's item log of ROWS items with
the keyboard on its first row; Down is pressed KEYS times, one every
0.25 s (with --from-end, End and then Up from the last row). Orca runs as
users run it, its log holding only what it speaks (--debug-log: its whole
debug log, which itself costs many calls); that log tells when it spoke
each row; the accessibility bus (watched with dbus-monitor) tells how many
calls reached the probe per key (every call on an element, property reads
such as Name and Parent included) and the probe's log how often a key
waited in vain for Orca ("keyEventError").

  bench/orca_long_list_keys.py PROBE [ROWS] [KEYS] [--from-end] [--debug-log]

Prints "orca_long_list_keys: <figure>: <value>" lines: when Orca last spoke
a row after the last key (s), how soon it spoke after each key, the rows
it spoke of those pressed, the calls into the app per key (the eight most
asked by name) and the key errors.
"""
import argparse
import os
import re
import subprocess
import sys
import time
from datetime import datetime

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
import screen_reader_walk  # noqa: E402


def say(figure, value):
    print("orca_long_list_keys: %s: %s" % (figure, value), flush=True)


def spoken(walk):
    """(time of day in seconds, text) of each SPEECH OUTPUT line so far."""
    out = []
    with open(walk.orca_log, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"(\d+):(\d+):(\d+\.\d+) - SPEECH OUTPUT: '(.*?)'(\{|$)", line)
            if m:
                out.append((int(m[1]) * 3600 + int(m[2]) * 60 + float(m[3]), m[4]))
    return out


def key_errors(probe_log):
    """How often a key has waited in vain for Orca so far."""
    with open(probe_log, errors="replace") as f:
        return sum("keyEventError" in line for line in f)


def now_of_day():
    t = datetime.now()
    return t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("probe")
    parser.add_argument("rows", nargs="?", type=int, default=374)
    parser.add_argument("keys", nargs="?", type=int, default=40)
    parser.add_argument("--keep")
    parser.add_argument("--from-end", action="store_true",
                        help="Up from the last row instead of Down from the first")
    parser.add_argument("--debug-log", action="store_true",
                        help="Orca writes its whole debug log (each event's detail, which costs calls)")
    args = parser.parse_args()
    walk = screen_reader_walk.Walk(argparse.Namespace(keep=args.keep, app=None, history_probe=None,
                                                      speech_only=not args.debug_log))
    try:
        walk.desktop()
        env = dict(walk.env, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        probe_log = walk.scratch + "/app.log"
        walk.start([args.probe, str(args.rows)], env=env, log=probe_log)
        if not walk.wait(lambda: any("Document" in text or "Stream Items" in text for _, text in spoken(walk)), 60):
            raise SystemExit("orca_long_list_keys: Orca never read the list")
        time.sleep(2)
        bus = subprocess.run(["busctl", "--user", "--address=" + env["DBUS_SESSION_BUS_ADDRESS"], "call",
                              "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"], env=env,
                             capture_output=True, text=True).stdout.split('"')[1]
        key = "Down"
        if args.from_end:
            # End, then Up from the last row: what Orca asks of each row may
            # grow with the rows before it.
            before = len(spoken(walk))
            subprocess.call(["xdotool", "key", "End"], env=env)
            walk.wait(lambda: any(text.startswith("Document") for _, text in spoken(walk)[before:]), 30)
            time.sleep(2)
            key = "Up"
        monitor_log = walk.scratch + "/monitor.log"
        monitor = walk.start(["dbus-monitor", "--address", bus, "--profile"], log=monitor_log)
        time.sleep(1)
        first = len(spoken(walk))
        errors_before = key_errors(probe_log)
        pressed = []
        for _ in range(args.keys):
            pressed.append(now_of_day())
            subprocess.call(["xdotool", "key", key], env=env)
            time.sleep(max(0.0, pressed[-1] + 0.25 - now_of_day()))
        # Orca is done once it has said nothing for 3 s.
        deadline = time.time() + 60
        settled = None
        while time.time() < deadline:
            lines = spoken(walk)[first:]
            if lines and now_of_day() - lines[-1][0] > 3:
                settled = lines
                break
            time.sleep(0.2)
        monitor.terminate()
        monitor.wait(10)
        lines = settled or spoken(walk)[first:]
        rows_spoken = [t for t, text in lines if text.startswith("Document")]
        say("keys", "%d %s at 4 a second over %d rows" % (args.keys, key, args.rows))
        if rows_spoken:
            say("last row spoken after the last key", "%.2f s" % (rows_spoken[-1] - pressed[-1]))
            lags = []
            for i, at in enumerate(pressed):
                later = [t for t in rows_spoken if t >= at]
                if later:
                    lags.append(later[0] - at)
            lags.sort()
            say("first speech after a key, median", "%.2f s" % lags[len(lags) // 2])
            say("first speech after a key, worst", "%.2f s" % lags[-1])
        say("rows spoken", "%d of %d keys" % (len(rows_spoken), args.keys))
        calls = {}
        with open(monitor_log, errors="replace") as f:
            for line in f:
                fields = line.split()
                if fields and fields[0] == "mc" and fields[5].startswith("/org/a11y/atspi/accessible/"):
                    # mc time serial sender destination path interface member: every
                    # call on an element, property reads (Name, Parent) too
                    call = fields[-2].split(".")[-1] + "." + fields[-1]
                    calls[call] = calls.get(call, 0) + 1
        say("calls into the app per key", "%.1f" % (sum(calls.values()) / args.keys))
        for call, count in sorted(calls.items(), key=lambda c: -c[1])[:8]:
            say("  " + call + " per key", "%.1f" % (count / args.keys))
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            subprocess.call(["cp", monitor_log, args.keep])
        say("key errors", key_errors(probe_log) - errors_before)
    finally:
        walk.close()


if __name__ == "__main__":
    main()
