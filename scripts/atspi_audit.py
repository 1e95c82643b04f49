#!/usr/bin/python3
"""Walks the window's accessibility tree as a screen reader gets it (AT-SPI).

Run by scripts/atspi-audit.sh inside a D-Bus session with the accessibility
bus and Xvfb. Presses each menu entry through its AT-SPI action, as a reader
does, and prints per page the interactive objects without a name, the
focusable labels and fillers, and the tabs with their selected state.
Exit status 1 when a page has a fault.
"""
import sys
import time

import pyatspi

INTERACTIVE = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
               pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_PAGE_TAB,
               pyatspi.ROLE_LINK, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE,
               pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_SPIN_BUTTON}
DOUBTFUL = {pyatspi.ROLE_LABEL, pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL}


def find_app(name, wait=20.0):
    end = time.time() + wait
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name and name in app.name:
                return app
        time.sleep(0.5)
    return None


def walk(node, faults, tabs, depth=0):
    if node is None or depth > 60:
        return
    try:
        states = node.getState()
        role = node.getRole()
        name = (node.name or "").strip()
    except Exception:
        return
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    focusable = states.contains(pyatspi.STATE_FOCUSABLE)
    if (focusable or role in INTERACTIVE) and not name and role != pyatspi.ROLE_TABLE_CELL:
        faults.append("unnamed %s" % node.getRoleName())
    if focusable and role in DOUBTFUL:
        faults.append("focusable %s '%s'" % (node.getRoleName(), name))
    if role == pyatspi.ROLE_PAGE_TAB:
        tabs.append((name, states.contains(pyatspi.STATE_SELECTED)))
    if role == pyatspi.ROLE_TABLE:
        return  # cells are many; the Qt test covers them
    for i in range(min(node.childCount, 500)):
        walk(node.getChildAtIndex(i), faults, tabs, depth + 1)


def press(app, name):
    for node in pyatspi.findAllDescendants(app, lambda n: n.name == name and
                                           n.getRole() == pyatspi.ROLE_PUSH_BUTTON):
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("press", "Press"):
                action.doAction(i)
                return True
    return False


def main():
    app = find_app("trenov5x")
    if app is None:
        print("the window did not appear on the accessibility bus")
        return 2
    pages = sys.argv[1:]
    bad = 0
    for page in pages:
        if not press(app, page):
            print("%s: no menu button with a press action" % page)
            bad += 1
            continue
        time.sleep(1.0)
        faults, tabs = [], []
        for window in app:
            walk(window, faults, tabs)
        selected = [t for t, s in tabs if s]
        print("%s: %d faults; tabs %s; selected %s" % (page, len(faults), [t for t, _ in tabs], selected))
        for f in sorted(set(faults)):
            print("   ", f)
        bad += 1 if faults else 0
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
