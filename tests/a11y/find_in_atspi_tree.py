#!/usr/bin/python3
"""The wizard as a screen reader sees it over AT-SPI: walks the accessibility tree of the running
wizard (found by its process id) and looks for what Install Device step 1 says and for the one button
named "Next" that the user can see; presses that button through its action, as a screen reader's user
would, hears the step message's new name announced, and finds what step 2 says in the tree.
Decorations are hidden: no image without a name is shown.

Usage: find_in_atspi_tree.py --pid PID --catalogue en.json [--timeout SECONDS]
"""
import argparse
import json
import sys
import time

import pyatspi
from gi.repository import GLib


def lines(*texts):
    """The words of a description as a screen reader gets them: each line with single blanks."""
    out = []
    for text in texts:
        for line in text.split("\n"):
            line = " ".join(line.split())
            if line:
                out.append(line)
    return "\n".join(out)


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away meanwhile
            continue
    return None


def walk(node, depth=0, found=None):
    """Every node below `node`, as (role name, name, description, showing, node)."""
    if found is None:
        found = []
    if node is None or depth > 30 or len(found) > 5000:
        return found
    try:
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        found.append((node.getRoleName(), node.name or "", node.description or "", showing, node))
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1, found)
    except Exception:  # a node that went away while it was read
        pass
    return found


def fresh_tree(app):
    # Read anew each time: the wizard changes its words as the steps change.
    app.clear_cache()
    return walk(app)


def wait_for(app_pid, condition, timeout, what):
    deadline = time.monotonic() + timeout
    last = []
    while time.monotonic() < deadline:
        app = find_app(app_pid)
        if app is not None:
            last = fresh_tree(app)
            result = condition(last)
            if result:
                return app, last, result
        time.sleep(0.5)
    print(f"not found within {timeout} s: {what}", file=sys.stderr)
    for role, name, description, showing, _ in last:
        if showing and (name or description):
            print(f"  shown: {role}: {name!r}", file=sys.stderr)
    sys.exit(1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--timeout", type=float, default=120)
    args = parser.parse_args()
    with open(args.catalogue, encoding="utf-8") as f:
        catalogue = json.load(f)

    step1 = (catalogue["IDSTEP1MSG.title"], lines(catalogue["IDSTEP1MSG.step"], catalogue["IDSTEP1MSG.text"]))
    step2 = catalogue["IDSTEP2MSG.title"]

    def shows_step1(tree):
        return any(s and n == step1[0] and d == step1[1] for _, n, d, s, _ in tree)

    app, tree, _ = wait_for(args.pid, shows_step1, args.timeout, f"step 1's text {step1[0]!r}")
    print(f"found step 1's text: {step1[0]!r}")

    nexts = [node for role, name, _, showing, node in tree if showing and role == "push button" and name == "Next"]
    if len(nexts) != 1:
        print(f"{len(nexts)} shown buttons named 'Next', one expected", file=sys.stderr)
        return 1
    print("found the button 'Next'")
    unnamed_images = [name for role, name, _, showing, _ in tree if showing and role == "image" and not name]
    if unnamed_images:
        print(f"{len(unnamed_images)} decorations shown to the screen reader", file=sys.stderr)
        return 1

    action = nexts[0].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        print(f"'Next' cannot be pressed: its actions are {names}", file=sys.stderr)
        return 1
    # The screen reader hears of each name that changes, as it changes.
    announced = []

    def on_name_change(event):
        try:
            event.source.clear_cache()
            announced.append(event.source.name)
        except Exception:  # a source that went away meanwhile
            pass

    pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
    action.doAction(names.index("Press"))
    loop = GLib.MainLoop()
    deadline = time.monotonic() + args.timeout

    def heard():
        if step2 in announced or time.monotonic() > deadline:
            loop.quit()
            return False
        return True

    GLib.timeout_add(100, heard)
    loop.run()
    if step2 not in announced:
        print(f"step 2's title was not announced; heard {announced}", file=sys.stderr)
        return 1
    print(f"pressed 'Next': heard step 2's title {step2!r} announced")
    wait_for(args.pid, lambda t: any(s and n == step2 for _, n, _, s, _ in t), args.timeout, f"step 2's title {step2!r}")
    print(f"found step 2's title {step2!r} in the tree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
