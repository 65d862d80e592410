#!/usr/bin/python3
"""The app read by Orca and driven by keys alone, on a private desktop.

Starts Xvfb (on a display it picks itself) with openbox, private session and
system buses, the session's accessibility bus switched on, a private home,
and Orca with its debug log; runs the built app in it and presses keys with
xdotool, then reads what Orca said ("SPEECH OUTPUT" lines of its log) and
what it saw (its focus events). Also reads the accessibility tree of every
page and checks that no focusable element is unnamed, naming each one that
is (its role and its path in the tree).

  screen_reader_walk.py --app build/bin/orlune --history-probe build/bin/app_tests
                        [--keep FOLDER]

The first part walks the first run on a fresh database by Return alone:
every screen is announced, and recording consent comes only from the
button that says so. The second part opens a small recorded history (the
year history's five days, the clock set on its last day) and walks the
rail's pages, a day card and its detail, a stream's rename, a Settings
slider and an app excluded in Privacy. Both parts share one desktop and
one Orca. Each key waits for Orca's answer (its focus moving and what it
says), not for a fixed pause. The pages the keys do not reach (the other
Settings sections, a stream's and an item's page, the Report a Problem
window) are opened at the end by presses through the accessibility bus, in
the same start of the app.

Prints one line per check and "N passed, M failed" at the end; exits 1 when
a check failed and 77 when Orca or a desktop program is not installed.
"""
import argparse
import contextlib
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DUMP = os.path.join(HERE, "..", "testing", "accessibility_tree_dump.py")
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SKIP = 77

# Orca as installed, with two changes for a private desktop: its debug log
# is written line by line (so it can be read while Orca runs), and it does
# not look for other Orcas of this user, which belong to other desktops.
# With --speech-only, Orca runs at the debug level users run it at and its
# log holds only what it speaks (and its listeners' registration): the
# detail of the full log (each event's source, its path to the desktop)
# costs Orca more calls into the app than its speech does.
ORCA_LAUNCHER = """
import builtins, runpy, sys
speech_only = "--speech-only" in sys.argv
if speech_only:
    sys.argv.remove("--speech-only")
    import orca.debug as debug
    # What Orca's start sets the two levels to (everything; every event).
    debug.LEVEL_ALL = debug.LEVEL_SEVERE
    debug.LEVEL_OFF = debug.LEVEL_FINEST
    real_println = debug.println
    def println(level, text="", timestamp=False):
        if isinstance(text, str) and text.startswith(("SPEECH OUTPUT", "EVENT MANAGER: registering listener")):
            level = max(level, debug.debugLevel)
        real_println(level, text, timestamp)
    debug.println = println
log = sys.argv[sys.argv.index("--debug-file") + 1]
real_open = builtins.open
def line_buffered_open(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return real_open(file, mode, buffering=1, encoding="utf-8", errors="replace")
    return real_open(file, mode, *args, **kwargs)
builtins.open = line_buffered_open
sys.argv[0] = "/usr/bin/orca"
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
launcher["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
"""


class Failed(Exception):
    pass


class Walk:
    def __init__(self, args):
        self.args = args
        self.scratch = tempfile.mkdtemp(prefix="orlune-orca-")
        self.processes = []
        self.passed = 0
        self.failed = []
        self.app = None
        self.spoken_by_page = []
        self.dumps = []
        self.log_bytes = 0
        self.log_cache = ""

    # ----- the desktop -------------------------------------------------
    def start(self, argv, env=None, log=None, **kwargs):
        out = open(log, "ab") if log else subprocess.DEVNULL
        process = subprocess.Popen(argv, env=env or self.env, stdout=out, stderr=subprocess.STDOUT,
                                   start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def stop(self, process, wait=10):
        if process is None or process.poll() is not None:
            return
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            return
        try:
            process.wait(wait)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait(5)

    def desktop(self):
        for folder in ("home", "data/Orlune", "config", "cache", "runtime", "orca"):
            os.makedirs(os.path.join(self.scratch, folder), exist_ok=True)
        os.chmod(os.path.join(self.scratch, "runtime"), 0o700)
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1400x900x24", "-nolisten",
                                 "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(xvfb)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise Failed("Xvfb did not start")
            number += chunk
        os.close(read)
        display = ":" + number.decode().strip()
        s = self.scratch
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": display,
            "HOME": s + "/home",
            "XDG_DATA_HOME": s + "/data",
            "XDG_CONFIG_HOME": s + "/config",
            "XDG_CACHE_HOME": s + "/cache",
            "XDG_RUNTIME_DIR": s + "/runtime",
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "0",
            "LANG": "C.UTF-8",
        }
        self.start(["openbox", "--sm-disable"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus("session")
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self.bus("system")
        self.start([LAUNCHER, "--launch-immediately"])
        for _ in range(100):
            if subprocess.call(["busctl", "--user", "--address=" + self.env["DBUS_SESSION_BUS_ADDRESS"],
                                "set-property", "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                "IsEnabled", "b", "true"], env=self.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL) == 0:
                break
            time.sleep(0.1)
        else:
            raise Failed("the accessibility bus did not start")
        # An audio server of our own with a null sink: espeak-ng speaks into
        # it, so speech-dispatcher answers Orca at once instead of waiting
        # on a sound card.
        audio = s + "/audio"
        os.makedirs(audio + "/runtime", exist_ok=True)
        os.makedirs(audio + "/state", exist_ok=True)
        with open(audio + "/default.pa", "w") as f:
            f.write("load-module module-null-sink sink_name=speech\nset-default-sink speech\n"
                    "load-module module-native-protocol-unix auth-anonymous=1 socket=%s/native\n" % audio)
        self.start(["pulseaudio", "--daemonize=no", "-n", "--file=" + audio + "/default.pa", "--exit-idle-time=-1",
                    "--use-pid-file=no", "--system=no", "--disallow-exit", "--disable-shm=yes"],
                   env=dict(self.env, XDG_RUNTIME_DIR=audio + "/runtime", PULSE_STATE_PATH=audio + "/state",
                            HOME=audio, DBUS_SESSION_BUS_ADDRESS="disabled:"))
        if not self.wait(lambda: os.path.exists(audio + "/native"), 15):
            raise Failed("the audio server did not start")
        self.env["PULSE_SERVER"] = "unix:" + audio + "/native"
        # Orca's speech server, started here: its own start from Orca may
        # find no module to speak with yet.
        subprocess.call(["speech-dispatcher", "--spawn", "--communication-method", "unix_socket"], env=self.env,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
        pid_file = s + "/runtime/speech-dispatcher/pid/speech-dispatcher.pid"
        if self.wait(lambda: os.path.exists(pid_file), 5):
            with open(pid_file) as f:
                self.processes.append(_Forked(int(f.read().strip() or 0)))
        self.orca_log = s + "/orca.log"
        speech_only = ["--speech-only"] if getattr(self.args, "speech_only", False) else []
        self.orca = self.start(["/usr/bin/python3", "-c", ORCA_LAUNCHER, "-d", "splash-window", "-d",
                                "main-window", "-u", s + "/orca", "--debug-file", self.orca_log] + speech_only,
                               log=s + "/orca.out")
        if not self.wait(lambda: "EVENT MANAGER: registering listener" in self.log_text(), 30):
            raise Failed("Orca did not start: " + self.tail(s + "/orca.out"))

    def bus(self, name):
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=2"],
                             env=self.env, capture_output=True, text=True, check=True)
        pid = int(out.stderr.strip())
        self.processes.append(_Forked(pid))
        return out.stdout.strip().splitlines()[0]

    def close(self):
        for process in reversed(self.processes):
            if isinstance(process, _Forked):
                process.kill()
            else:
                self.stop(process, 5)
        if self.args.keep:
            os.makedirs(self.args.keep, exist_ok=True)
            for name in ("orca.log", "app.log", "app-history.log"):
                if os.path.exists(os.path.join(self.scratch, name)):
                    shutil.copy(os.path.join(self.scratch, name), self.args.keep)
            with open(os.path.join(self.args.keep, "focusable-by-page.txt"), "w") as out:
                for page, lines in self.dumps:
                    out.write("== %s\n" % page)
                    for line in lines:
                        out.write("  %s\n" % line)
            with open(os.path.join(self.args.keep, "spoken-by-page.txt"), "w") as out:
                for page, lines in self.spoken_by_page:
                    out.write("== %s\n" % page)
                    for line in lines:
                        out.write("  %s\n" % line)
        shutil.rmtree(self.scratch, ignore_errors=True)

    # ----- reading Orca -------------------------------------------------
    def log_text(self):
        """Orca's log so far, read on from where the last call stopped."""
        try:
            with open(self.orca_log, "rb") as f:
                f.seek(self.log_bytes)
                fresh = f.read()
        except FileNotFoundError:
            return self.log_cache
        # Only whole lines: the one Orca is writing is read next time.
        end = fresh.rfind(b"\n") + 1
        self.log_bytes += end
        self.log_cache += fresh[:end].decode("utf-8", errors="replace")
        return self.log_cache

    @staticmethod
    def tail(path):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                return f.read()[-2000:]
        except FileNotFoundError:
            return ""

    def mark(self):
        return len(self.log_text())

    def spoken(self, since=0):
        return re.findall(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\[?\{", self.log_text()[since:])

    def focus_changes(self, since=0):
        return len(re.findall(r"OBJECT EVENT: object:state-changed:focused \(1,", self.log_text()[since:]))

    @staticmethod
    def wait(condition, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if condition():
                return True
            time.sleep(0.05)
        return condition()

    def settled(self, since, seconds=1.5):
        """Waits until Orca has moved its focus since the mark and spoken of
        it (a key's own echo aside), or the time is up: the pace of a key
        press set by Orca rather than by a fixed pause."""
        spoke = re.compile(r"SPEECH OUTPUT: '(?![\w ]+ ')")

        def moved():
            text = self.log_text()
            at = text.find("ORCA: Changing locusOfFocus", since)
            return at >= 0 and spoke.search(text, at) is not None

        return self.wait(moved, seconds)

    def hear(self, since, pattern, seconds=10):
        """Waits until Orca has said something matching `pattern` since the
        mark; returns what it said."""
        regex = re.compile(pattern)
        self.wait(lambda: any(regex.search(u) for u in self.spoken(since)), seconds)
        return self.spoken(since)

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print("ok      %s" % name)
        else:
            self.failed.append(name)
            print("FAILED  %s%s" % (name, ("\n        " + detail.replace("\n", "\n        ")) if detail else ""))
        sys.stdout.flush()
        return ok

    def expect_said(self, name, since, pattern, seconds=10):
        said = self.hear(since, pattern, seconds)
        return self.check(name, any(re.search(pattern, u) for u in said), "Orca said: %r" % said[-12:])

    # ----- driving the app ----------------------------------------------
    def keys(self, *names, delay=200):
        subprocess.call(["xdotool", "key", "--delay", str(delay)] + list(names), env=self.env)

    def press(self, key, pattern, name, seconds=10):
        since = self.mark()
        self.keys(key)
        return self.expect_said(name, since, pattern, seconds)

    def window(self, title="^Orlune$", seconds=30):
        found = []

        def look():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=self.env,
                                 capture_output=True, text=True)
            found[:] = out.stdout.split()
            return bool(found)

        return found[0] if self.wait(look, seconds) else None

    def activate(self, window):
        subprocess.call(["xdotool", "windowactivate", "--sync", window], env=self.env,
                        stderr=subprocess.DEVNULL)

    def app_env(self, extra=None):
        env = dict(self.env)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "TZ": "UTC",
                    "ASAN_OPTIONS": "detect_leaks=0:verify_asan_link_order=0"})
        env.update(extra or {})
        return env

    def meta(self, key):
        database = os.path.join(self.scratch, "data", "Orlune", "journal.db")
        try:
            with contextlib.closing(sqlite3.connect("file:%s?mode=ro" % database, uri=True, timeout=2)) as db:
                row = db.execute("SELECT value FROM meta WHERE key = ?", (key,)).fetchone()
                return row[0] if row else None
        except sqlite3.Error:
            return None

    def dump_unnamed(self, page):
        """The accessibility tree of the app: every focusable element that
        has no name, each by its role and path, and what the page shows
        named."""
        out = subprocess.run(["/usr/bin/python3", DUMP, "focusable", str(self.app.pid)], env=self.env,
                             capture_output=True, text=True, timeout=60)
        lines = out.stdout.splitlines()
        self.dumps.append((page, lines))
        unnamed = ["%s at %s" % (fields[0], fields[3] if len(fields) > 3 else "?")
                   for fields in (line.split("\t") for line in lines) if fields[1:2] == [""]]
        self.check("%s: no unnamed focusable element" % page, not unnamed and lines,
                   "unnamed: " + "\nunnamed: ".join(unnamed) if unnamed else out.stderr[-500:])

    def note_page(self, page, since):
        self.spoken_by_page.append((page, self.spoken(since)))

    # ----- the first run ------------------------------------------------
    def first_run(self):
        self.app = self.start([self.args.app], env=self.app_env(), log=os.path.join(self.scratch, "app.log"))
        main = self.window()
        if not self.check("the first run's window opens", main is not None, self.tail(self.scratch + "/app.log")):
            return
        since = self.mark()
        self.activate(main)
        self.expect_said("the first screen is announced with its position", since, r"Step 1 of 12", 20)
        self.note_page("first run, screen 1", since)
        consent_by = None
        for step in range(2, 13):
            since = self.mark()
            focused_before = self.spoken(max(0, since - 4000))
            if step == 5:
                # The Calendar screen is left by its own "Not now", reached by Tab:
                # its first control would turn the calendar on.
                self.tab_until(r"^Not now", "the Calendar screen's \"Not now\" is reached by Tab", presses=8)
                since = self.mark()
            if step == 4:
                # Recording is off until the button that says so is pressed.
                self.check("nothing has consented before the permission screen's button",
                           self.meta("recordingConsented") != "1")
                # The button is read after the screen's heading and text.
                focused = self.hear(self.permission_mark, r"Enable activity recording", 5)
                self.check("focus is on the button that consents", any(
                    "Enable activity recording" in u for u in focused), "Orca said: %r" % focused[-8:])
                since = self.mark()
                self.keys("Return")
                self.wait(lambda: self.meta("recordingConsented") == "1", 10)
                consent_by = "Enable activity recording"
                self.check("Return on \"Enable activity recording\" gives consent",
                           self.meta("recordingConsented") == "1")
                self.hear(since, r"Recording is on|Assistive technologies|Checking", 10)
                self.note_page("first run, screen 3 after consent", since)
                since = self.mark()
            self.keys("Return")
            said = self.hear(since, r"Step %d of 12" % step, 15)
            self.check("screen %d is announced with its position" % step,
                       any("Step %d of 12" % step in u for u in said), "Orca said: %r" % said[-10:])
            self.check("screen %d never offers \"Not now\" under Return" % step,
                       not any(u.startswith("Not now") for u in said) or step == 5,
                       "Orca said: %r" % said[-10:])
            self.note_page("first run, screen %d" % step, since)
            if step == 3:
                self.permission_mark = since
        self.check("recording consent came from its own button", consent_by is not None)
        since = self.mark()
        self.keys("Return")
        self.wait(lambda: self.meta("onboardingCompleted") == "1", 10)
        self.check("Done finishes the first run", self.meta("onboardingCompleted") == "1")
        self.stop(self.app)

    # ----- a recorded history -------------------------------------------
    def history(self):
        database = os.path.join(self.scratch, "data", "Orlune", "journal.db")
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(database + suffix):
                os.remove(database + suffix)
        probe = subprocess.run([self.args.history_probe, "--gtest_filter=ScreenReaderHistoryProbe.*"],
                               env=dict(os.environ, ORLUNE_SCREEN_READER_HISTORY=database),
                               capture_output=True, text=True, timeout=600)
        found = re.search(r"history (\d{4}-\d\d-\d\d) (\S+)", probe.stdout)
        if not self.check("the recorded history is made", found is not None, probe.stdout[-800:]):
            return
        last_day, zone = found.group(1), found.group(2)
        # An app to find in Privacy's search.
        os.makedirs(os.path.join(self.scratch, "data", "applications"), exist_ok=True)
        with open(os.path.join(self.scratch, "data", "applications", "org.example.NotesBoard.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Notes Board\nExec=/bin/true\n")
        # Closed before the app starts, so the rows are in the file itself:
        # the app sets aside a write-ahead log it does not own.
        with contextlib.closing(sqlite3.connect(database)) as db, db:
            db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1'), "
                       "('recordingConsented', '1')")
        env = self.app_env({"TZ": zone, "DONT_FAKE_MONOTONIC": "1"})
        clock = "@%s 16:30:00" % last_day
        log = os.path.join(self.scratch, "app-history.log")
        self.app = self.start(["faketime", "-f", clock, self.args.app], env=env, log=log)
        self.wait(lambda: self.meta("captureStopCause") == "running", 120)
        # Ctrl+Shift+H opens History from anywhere on the desktop.
        time.sleep(1)
        self.keys("ctrl+shift+h")
        main = self.window(seconds=20)
        self.check("Ctrl+Shift+H opens History from the desktop", main is not None, self.tail(log))
        if main is None:
            # A second start opens History.
            self.start(["faketime", "-f", clock, self.args.app], env=env, log=log).wait(60)
            main = self.window(seconds=60)
        if not self.check("History opens", main is not None, self.tail(log)):
            return
        # faketime runs the app as its child: the tree is read from that pid.
        children = subprocess.run(["pgrep", "-P", str(self.app.pid)], capture_output=True, text=True)
        self.app = _Pid(int(children.stdout.split()[0])) if children.stdout.split() else self.app
        since = self.mark()
        self.activate(main)
        self.hear(since, r"TODAY", 20)
        self.note_page("Today", since)
        self.dump_unnamed("Today")
        self.day_card()
        self.rail_pages()
        self.settings_slider()
        self.exclude_app()
        self.other_pages()

    def tab_until(self, pattern, name, presses=40, key="Tab"):
        """Presses Tab until Orca says something matching `pattern`."""
        regex = re.compile(pattern)
        since = self.mark()
        for _ in range(presses):
            pressed = self.mark()
            self.keys(key)
            self.settled(pressed)
            # The rest of what a focus change says follows within moments.
            if self.wait(lambda: any(regex.search(u) for u in self.spoken(since)), 0.25):
                break
        said = self.spoken(since)
        return self.check(name, any(regex.search(u) for u in said), "Orca said: %r" % said[-10:])

    def day_card(self):
        since = self.mark()
        if not self.tab_until(r"stream details", "a day card is reached by Tab"):
            return
        said = self.spoken(since)
        self.check("the card is read with its time and summary",
                   any(re.search(r"\d:\d\d.{0,2}[AP]M to \d{1,2}:\d\d.{0,2}[AP]M\. \S", u) for u in said),
                   "Orca said: %r" % said[-6:])
        self.note_page("Today, a card", since)
        since = self.mark()
        self.keys("Return")
        said = self.hear(since, r"dialog", 10)
        self.check("the detail is entered as a dialog", any("dialog" in u for u in said),
                   "Orca said: %r" % said[-10:])
        since = self.mark()
        self.keys("Tab")
        said = self.hear(since, r"List with \d+ items", 15)
        self.check("the detail's rows are a list", any(re.search(r"List with \d+ items", u) for u in said),
                   "Orca said: %r" % said[-10:])
        rows = self.mark()
        # One row at a time: Orca skips a row whose news is overtaken by the
        # next key's.
        for _ in range(2):
            pressed = self.mark()
            self.keys("Down")
            self.settled(pressed, 5)
        said = [u for u in self.spoken(rows) if not re.match(r"^\w+ ?$", u)]
        self.check("the detail's rows are read, one by one", len(said) >= 2, "Orca said: %r" % said[-10:])
        self.note_page("Today, the detail", since)
        self.dump_unnamed("Today, the day detail")
        since = self.mark()
        self.keys("Escape")
        said = self.hear(since, r"stream details", 10)
        # A storm of focus changes would go on after the card is read.
        time.sleep(1)
        changes = self.focus_changes(since)
        self.check("Escape returns to the card", any("stream details" in u for u in said),
                   "Orca said: %r" % said[-10:])
        self.check("with fewer than 3 focus changes", changes < 3, "%d focus changes" % changes)

    def choose_page(self, page):
        since = self.mark()
        self.keys("Return")
        said = self.hear(since, r"notification %s" % page, 10)
        self.check("the %s page is announced" % page, any(("notification " + page) in u for u in said),
                   "Orca said: %r" % said[-8:])
        self.note_page(page, since)
        self.dump_unnamed(page)

    def rail_pages(self):
        """From TODAY down the rail: each page is announced when chosen. On
        the way, a stream is renamed from STREAMS."""
        self.keys("shift+Tab")
        if not self.tab_until(r"^TODAY", "the rail is reached", presses=20, key="shift+Tab"):
            return
        for page in ("STREAMS", "INSIGHTS", "PLAN", "YOU", "SETTINGS"):
            if not self.tab_until(r"^%s" % page, "the rail's %s is reached" % page, presses=3):
                return
            self.choose_page(page)
            if page == "STREAMS":
                self.rename_stream()
                if not self.tab_until(r"^STREAMS", "the rail is reached again", presses=10, key="shift+Tab"):
                    return

    def rename_stream(self):
        # The first card: a button named by its stream, read with its time.
        since = self.mark()
        if not self.tab_until(r"^Tracked \d", "a stream card is reached", presses=12):
            return
        said = self.spoken(since)
        last = max(i for i, u in enumerate(said) if u.startswith("Tracked"))
        names = [re.match(r"^(.+?) push button", u) for u in said[:last + 1]]
        name = [m for m in names if m][-1] if any(names) else None
        stream = re.escape(name.group(1)) if name else r"\S+"
        since = self.mark()
        self.keys("Return")
        # The stream's page opens with focus on its way back.
        self.hear(since, r"Back to Streams", 10)
        # Its name is a button of its own, after the period.
        if not self.tab_until(r"^%s push button" % stream, "the stream's name is reached", presses=6):
            return
        since = self.mark()
        self.keys("Return")
        field = re.compile(r"locusOfFocus from \[push button \| %s\] to \[(text|entry) \| \S" % stream)
        self.wait(lambda: field.search(self.log_text(), since) is not None, 5)
        self.check("the name opens as a field named by the stream", field.search(self.log_text(), since) is not None,
                   "Orca said: %r" % self.spoken(since)[-6:])
        self.keys("ctrl+a")
        subprocess.call(["xdotool", "type", "--delay", "60", "Renamed by keyboard"], env=self.env)
        since = self.mark()
        self.keys("Return")
        said = self.hear(since, r"Title saved|Title not saved", 10)
        self.check("the rename's result is announced", any("Title saved" in u for u in said),
                   "Orca said: %r" % said[-6:])
        self.check("the keyboard stays on the stream's name",
                   any(u.startswith("Renamed by keyboard push button") for u in said), "Orca said: %r" % said[-6:])
        self.note_page("STREAMS, a stream renamed", since)

    def settings_slider(self):
        # Settings opens on its last section, Recording: past the sections
        # list, its sliders.
        since = self.mark()
        if not self.tab_until(r"slider", "a slider is reached", presses=30):
            return
        # Orca speaks the value text as an utterance of its own, after the
        # slider's name: wait for it rather than read what came so far.
        said = self.hear(since, r"^\d+[ms]\.?$", 10)
        self.check("the slider is read with its value text",
                   any(re.search(r"slider \d+", u) for u in said) and any(re.match(r"^\d+[ms]\.?$", u) for u in said),
                   "Orca said: %r" % said[-6:])
        since = self.mark()
        self.keys("Right")
        said = self.hear(since, r"\b\d+[ms]\.?$", 5)
        self.check("a step is read as its value text", any(re.search(r"\b\d+[ms]\.?$", u) for u in said),
                   "Orca said: %r" % said[-6:])
        self.keys("Left")
        self.note_page("SETTINGS, Recording", since)

    def exclude_app(self):
        if not self.tab_until(r"^Privacy", "Settings' Privacy section is reached", key="shift+Tab"):
            return
        since = self.mark()
        self.keys("Return")
        self.hear(since, r"notification SETTINGS, Privacy", 5)
        if not self.tab_until(r"[Ss]earch", "the apps search is reached", presses=10):
            return
        since = self.mark()
        subprocess.call(["xdotool", "type", "--delay", "60", "Notes Board"], env=self.env)
        said = self.hear(since, r"Add Notes Board to excluded apps", 10)
        self.check("the search result is announced", any("Add Notes Board" in u for u in said),
                   "Orca said: %r" % said[-6:])
        if not self.tab_until(r"Add Notes Board", "Tab reaches the result's Add", presses=3):
            return
        since = self.mark()
        self.keys("Return")
        said = self.hear(since, r"excluded from recording", 10)
        self.check("the app is excluded by keyboard, and that is said",
                   any("Notes Board, excluded from recording" in u for u in said), "Orca said: %r" % said[-6:])
        self.note_page("SETTINGS, Privacy", since)
        self.dump_unnamed("SETTINGS, Privacy")

    # ----- the pages not walked by keys ----------------------------------
    def press_element(self, *target, seconds=10):
        """Does the first action of an element on screen, through the
        accessibility bus: `target` is a name, or a role and a pattern its
        name matches. Tries again until it appears."""
        mode = ["press"] if len(target) == 1 else ["press-like"]

        def pressed():
            return subprocess.call(["/usr/bin/python3", DUMP] + mode + [str(self.app.pid)] + list(target),
                                   env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   timeout=60) == 0

        return self.wait(pressed, seconds)

    def open_page(self, target, heard, page, key=None, dump=True):
        """Opens a page by pressing an element (and then `key`, for an
        element whose only action is to take focus), waits until Orca has
        said what shows it opened and checks its tree."""
        since = self.mark()
        pressed = self.press_element(*target)
        if pressed and key:
            self.keys(key)
        if not self.check("%s opens" % page, pressed and any(re.search(heard, u) for u in self.hear(since, heard)),
                          "Orca said: %r" % self.spoken(since)[-8:]):
            return False
        self.note_page(page, since)
        if dump:
            self.dump_unnamed(page)
        return True

    def other_pages(self):
        """The pages the keys do not reach, each opened by a press through
        the accessibility bus and its tree checked: the other Settings
        sections, a stream's page and one of its items', and the Report a
        Problem window with its review. One start of the app for all."""
        for section in ("Appearance", "Categories", "Data", "Goals", "Notifications", "Permissions",
                        "Personal and work"):
            self.open_page([section], r"notification SETTINGS, %s" % section, "SETTINGS, " + section)
        # The stream renamed on the way: its card's press opens it.
        if (self.open_page(["STREAMS"], r"notification STREAMS", "STREAMS, again", dump=False) and
                self.open_page(["Renamed by keyboard"], r"Back to Streams", "STREAMS, a stream")):
            self.open_page(["list item", r"\S"], r"Back to Renamed by keyboard", "STREAMS, an item")
        since = self.mark()
        # A build without a report service names the item for the copied
        # or saved report it leads to.
        opened = self.press_element("menu item", "^Orlune$") and self.press_element(
            "menu item", "^(Report a Problem|Copy or Save a Problem Report)\u2026$")
        if not self.check("the Report a Problem window opens",
                          opened and self.window("^Report a Problem", 20) is not None,
                          "Orca said: %r" % self.spoken(since)[-8:]):
            return
        self.hear(since, r"What happened", 5)
        self.note_page("Report a Problem", since)
        self.dump_unnamed("Report a Problem")
        # Its review, once something is written: a screen Orca does not
        # speak of by itself, so the tree tells when it shows.
        if self.press_element("What happened?"):
            subprocess.call(["xdotool", "type", "--delay", "30", "Froze"], env=self.env)
            since = self.mark()
            if self.check("the report's review opens",
                          self.press_element("Review Report") and self.shows("Check your report"),
                          "Orca said: %r" % self.spoken(since)[-8:]):
                self.dump_unnamed("Report a Problem, its review")

    def shows(self, name, seconds=10):
        """Whether an element of that name comes on screen in time."""

        def showing():
            out = subprocess.run(["/usr/bin/python3", DUMP, "showing", str(self.app.pid)], env=self.env,
                                 capture_output=True, text=True, timeout=60)
            return any(line.split("\t")[1:2] == [name] for line in out.stdout.splitlines())

        return self.wait(showing, seconds)


class _Forked:
    """A daemon that forked away from us, by its pid."""

    def __init__(self, pid):
        self.pid = pid

    def kill(self):
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.kill(self.pid, sig)
            except ProcessLookupError:
                return
            for _ in range(20):
                try:
                    os.kill(self.pid, 0)
                except ProcessLookupError:
                    return
                time.sleep(0.1)


class _Pid:
    def __init__(self, pid):
        self.pid = pid


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--history-probe", required=True)
    parser.add_argument("--keep")
    args = parser.parse_args()
    for program in ("Xvfb", "openbox", "dbus-daemon", "busctl", "xdotool", "orca", "speech-dispatcher",
                    "pulseaudio", "faketime"):
        if shutil.which(program) is None:
            print("skipped: %s is not installed" % program)
            return SKIP
    if not os.access(LAUNCHER, os.X_OK):
        print("skipped: at-spi2-core is not installed")
        return SKIP
    walk = Walk(args)
    try:
        walk.desktop()
        walk.first_run()
        walk.history()
    except Failed as failure:
        walk.check(str(failure), False)
    finally:
        walk.close()
    print("%d passed, %d failed" % (walk.passed, len(walk.failed)))
    return 1 if walk.failed else 0


if __name__ == "__main__":
    sys.exit(main())
