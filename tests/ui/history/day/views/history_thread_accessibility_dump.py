#!/usr/bin/env python3
"""Prints every named element of one application's accessibility tree in
reading order (depth first), one a line: its role and its name, separated
by a tab.

Usage: history_thread_accessibility_dump.py <pid>
Reads the accessibility bus of the session bus in DBUS_SESSION_BUS_ADDRESS.
"""
import sys

import pyatspi


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            if app.get_process_id() != pid:
                continue
        except Exception:
            continue
        stack = [app]
        while stack:
            node = stack.pop()
            try:
                if node.name:
                    print(f"{node.getRoleName()}\t{node.name}")
                children = [node.getChildAtIndex(i) for i in range(node.childCount)]
            except Exception:
                continue
            stack.extend(reversed([c for c in children if c is not None]))
        return 0
    print("no application with pid", pid, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
