#!/usr/bin/env python3
"""Prints one application's accessibility tree in reading order (depth
first), one element a line, fields separated by tabs.

Usage: accessibility_tree_dump.py <mode> <pid>
       accessibility_tree_dump.py press <pid> <name>
       accessibility_tree_dump.py press-like <pid> <role> <pattern>
  all      every element: role, name
  named    every element with a name: role, name
  showing  every element with a name that is on screen: role, name
  tree     every element: depth in spaces and role, name, description
  buttons  the push buttons: name, "selected" or "-", description
  actions  the elements that offer actions: role, name, action names joined by "|"
  focusable  every element on screen that takes focus: role, name, description,
           and for one without a name its path from the application (each
           step its role and name, or its role and its index among its
           siblings when it has none)
  press    does the first action of the first element of that name on screen
           that has actions, and prints nothing; exits 1 when there is none
  press-like <pid> <role> <pattern>
           the same for the first element on screen of that role whose name
           matches the regular expression
Reads the accessibility bus of the session bus in DBUS_SESSION_BUS_ADDRESS.
"""
import re
import sys

import pyatspi


def path_text(trail):
    """An element's path from its application: each step its role and
    name, or its role and index among its siblings when it has no name."""
    return " / ".join(f'{node.getRoleName()} "{node.name}"' if node.name else f"{node.getRoleName()}[{index}]"
                      for node, index in trail)


def line(mode, node, depth, trail):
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
            # Only an element without a name needs its path to be found.
            path = "" if node.name else path_text(trail)
            return f"{node.getRoleName()}\t{node.name}\t{node.description}\t{path}"
        return None
    raise ValueError(f"unknown mode {mode}")


def press(node, matches):
    """Does the first action of the element on screen that `matches`; True
    when there was one."""
    try:
        node.clear_cache()
    except Exception:
        pass
    if not matches(node) or not node.getState().contains(pyatspi.STATE_SHOWING):
        return False
    try:
        action = node.queryAction()
    except NotImplementedError:
        # A window or a label of that name: its children are looked at.
        return False
    if action.nActions == 0:
        return False
    action.doAction(0)
    return True


def main():
    mode, pid = sys.argv[1], int(sys.argv[2])
    if mode == "press":
        matches = lambda node: node.name == sys.argv[3]
    elif mode == "press-like":
        role, pattern = sys.argv[3], re.compile(sys.argv[4])
        matches = lambda node: node.getRoleName() == role and pattern.search(node.name) is not None
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            if app.get_process_id() != pid:
                continue
        except Exception:
            continue
        stack = [(app, 0, ())]
        while stack:
            node, depth, trail = stack.pop()
            try:
                if mode.startswith("press"):
                    if press(node, matches):
                        return 0
                else:
                    text = line(mode, node, depth, trail)
                    if text is not None:
                        print(text)
                children = [node.getChildAtIndex(i) for i in range(node.childCount)]
            except Exception:
                continue
            stack.extend(reversed([(c, depth + 1, trail + ((c, i),)) for i, c in enumerate(children)
                                   if c is not None]))
        return 1 if mode.startswith("press") else 0
    print("no application with pid", pid, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
