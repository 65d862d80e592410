#!/usr/bin/env python3
"""Prints every element of one application's accessibility tree that offers
actions, one a line: its role, its name and its action names joined by "|",
separated by tabs.

Usage: panel_accessibility_dump.py <pid>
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
                try:
                    action = node.queryAction()
                    names = [action.getName(i) for i in range(action.nActions)]
                except NotImplementedError:
                    names = []
                if names:
                    print(f"{node.getRoleName()}\t{node.name}\t{'|'.join(names)}")
                children = [node.getChildAtIndex(i) for i in range(node.childCount)]
            except Exception:
                continue
            stack.extend(reversed([c for c in children if c is not None]))
        return 0
    print("no application with pid", pid, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
