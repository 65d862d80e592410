#!/usr/bin/env python3
"""Prints the accessibility tree of one application, one element a line:
its depth in spaces, its role, its name and its description, separated by
tabs.

Usage: work_roster_accessibility_dump.py <pid>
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
        stack = [(app, 0)]
        while stack:
            node, depth = stack.pop()
            try:
                print(f"{' ' * depth}{node.getRoleName()}\t{node.name}\t{node.description}")
                children = [node.getChildAtIndex(i) for i in range(node.childCount)]
            except Exception:
                continue
            stack.extend(reversed([(c, depth + 1) for c in children if c is not None]))
        return 0
    print("no application with pid", pid, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
