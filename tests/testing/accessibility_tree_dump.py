#!/usr/bin/env python3
"""Prints one application's accessibility tree in reading order (depth
first), one element a line, fields separated by tabs.

Usage: accessibility_tree_dump.py <mode> <pid>
       accessibility_tree_dump.py press <pid> <name>
  all      every element: role, name
  named    every element with a name: role, name
  showing  every element with a name that is on screen: role, name
  tree     every element: depth in spaces and role, name, description
  buttons  the push buttons: name, "selected" or "-", description
  actions  the elements that offer actions: role, name, action names joined by "|"
  focusable  every element on screen that takes focus: role, name, description
  press    does the first action of the element of that name on screen and
           prints nothing; exits 1 when there is none
Reads the accessibility bus of the session bus in DBUS_SESSION_BUS_ADDRESS.
"""
import sys

import pyatspi


def line(mode, node, depth):
    if mode == "all":
        return f"{node.getRoleName()}\t{node.name}"
    if mode == "named":
        return f"{node.getRoleName()}\t{node.name}" if node.name else None
    if mode == "showing":
        # Read the state afresh: a cached one misses widgets hidden since.
        try:
            node.clear_cache()
        except Exception:
            pass
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        return f"{node.getRoleName()}\t{node.name}" if node.name and showing else None
    if mode == "tree":
        return f"{' ' * depth}{node.getRoleName()}\t{node.name}\t{node.description}"
    if mode == "buttons":
        if node.getRole() != pyatspi.ROLE_PUSH_BUTTON:
            return None
        selected = "selected" if node.getState().contains(pyatspi.STATE_SELECTED) else "-"
        return f"{node.name}\t{selected}\t{node.description}"
    if mode == "actions":
        try:
            action = node.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            names = []
        return f"{node.getRoleName()}\t{node.name}\t{'|'.join(names)}" if names else None
    if mode == "focusable":
        try:
            node.clear_cache()
        except Exception:
            pass
        state = node.getState()
        if state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING):
            return f"{node.getRoleName()}\t{node.name}\t{node.description}"
        return None
    raise ValueError(f"unknown mode {mode}")


def press(node, name):
    """Does the first action of the element of that name on screen; True
    when there was one."""
    try:
        node.clear_cache()
    except Exception:
        pass
    if node.name != name or not node.getState().contains(pyatspi.STATE_SHOWING):
        return False
    node.queryAction().doAction(0)
    return True


def main():
    mode, pid = sys.argv[1], int(sys.argv[2])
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
                if mode == "press":
                    if press(node, sys.argv[3]):
                        return 0
                else:
                    text = line(mode, node, depth)
                    if text is not None:
                        print(text)
                children = [node.getChildAtIndex(i) for i in range(node.childCount)]
            except Exception:
                continue
            stack.extend(reversed([(c, depth + 1) for c in children if c is not None]))
        return 1 if mode == "press" else 0
    print("no application with pid", pid, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
