#!/usr/bin/python3
"""What a screen reader that listens before the editor starts holds.

Runs inside a D-Bus session (run.sh starts one): starts Xvfb, openbox and
the accessibility bus, registers for the events a screen reader registers
for, and only then starts the editor. libatspi keeps every name, role and
state it has read and changes them only as events tell; after each step,
done with real input events (xdotool), the names, roles and states it holds
for every object of the editor are compared with a fresh reading. The steps
make controls at run time, show and hide sheets and pages, cover an element
with another, and change names that follow other controls. Prints one line
per check and exits 1 when any failed.

    listening_check.py PATH/TO/ombrel WORKING_FOLDER
"""

import os
import shutil
import sys
import tempfile
import time

import atspi_support as c

ANSWER_LIMIT = 0.5  # seconds for one answer, whatever the editor is doing

# A screen reader follows the focus and the active window through their
# events, not through states it keeps; the palette's buttons, which never
# take the keyboard focus, are announced as where the user is.
TRANSIENT_STATES = {"focused", "active"}


def reading(app, cache):
    """Every object under app: path -> (role, name, description, states),
    read through libatspi's cache or around it."""
    import pyatspi
    from gi.repository import Atspi

    Atspi.Accessible.set_cache_mask(app, cache)
    found = {}

    def walk(node):
        for child in node:
            if child is None:
                continue
            states = {pyatspi.stateToString(s) for s in child.getState().getStates()}
            found[child.path] = (child.getRole(), child.name, child.description,
                                 frozenset(states - TRANSIENT_STATES))
            walk(child)

    walk(app)
    return found


def settle(seconds=1.5):
    """Lets the editor finish, then hands libatspi the events that came."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        c.pump_events()
        time.sleep(0.05)
    c.pump_events()


def compare(app, what):
    """What the listening tool holds against a fresh reading, object by object."""
    from gi.repository import Atspi

    settle()
    held = reading(app, Atspi.Cache.DEFAULT)
    fresh = reading(app, Atspi.Cache.NONE)
    # Reading afresh has repaired what was held: the next step starts even.
    Atspi.Accessible.set_cache_mask(app, Atspi.Cache.DEFAULT)
    differing = sorted(f"{fresh[p][0]} '{fresh[p][1]}': held {held.get(p)}, fresh {fresh[p]}"
                       for p in fresh if held.get(p) != fresh[p])
    c.check(bool(fresh) and not differing,
            f"{what}: a tool listening from the start holds what a fresh reading gives "
            f"({len(fresh)} objects)", "; ".join(differing[:6]))


def activations_and_focus(heard):
    """A listener that notes each window activated and each focus, as (event, role, name)."""
    def hear(event):
        if event.type.startswith("window:activate") or event.type.startswith("focus:"):
            heard.append((event.type.rstrip(":"), event.source.getRole(), event.source.name))
    return hear


def run_checks(session):
    try:
        import pyatspi

        # What a screen reader listens to, registered before the editor runs.
        heard = []
        hear = activations_and_focus(heard)

        pyatspi.Registry.registerEventListener(
            hear, "object:state-changed", "object:children-changed", "object:property-change",
            "window:activate", "window:deactivate", "focus:")
        session.start_editor()
        app = c.wait_for(lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                                       if a is not None and a.name.lower() == "ombrel"), None),
                         20)
        if not c.check(app is not None, "the editor is on the accessibility bus",
                       session.editor_output()):
            return
        windows = {w.name: w for w in c.wait_for(
            lambda: len(list(app)) >= 4 and [w for w in app if w is not None], 10) or []}
        palette, design = windows.get(c.PALETTE), windows.get(c.DESIGN)
        if not c.check(palette is not None and design is not None, "the four windows are there",
                       sorted(windows)):
            return
        compare(app, "start-up")
        # Shown one after the other, each window is activated once, and the
        # tool hears of the focus in the window active at the end only.
        activated = [name for kind, _, name in heard if kind.startswith("window:activate")]
        c.check(activated and activated[-1] == c.INSPECTOR
                and all(activated.count(name) == 1 for name in activated),
                "start-up: each window activated once at most, the inspector last", activated)
        focused = [(role, name) for kind, role, name in heard if kind == "focus"]
        c.check(focused[:1] == [(pyatspi.ROLE_TABLE, "Properties")],
                "start-up: the first focus heard is the inspector's table", focused)

        simple = c.find(palette, pyatspi.ROLE_PAGE_TAB, "Simple")
        c.click_at(*c.centre(simple))
        compare(app, "sheet 'Simple' clicked: Add and Sub shown, Mul hidden")

        add = c.find(palette, pyatspi.ROLE_TOGGLE_BUTTON, "Add")
        c.click_at(*c.centre(add))
        compare(app, "Add chosen: the design window offers 'Place Add here'")

        box = design.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        c.click_at(box.x + 80, box.y + 80)
        placed = c.wait_for(lambda: c.find(design, pyatspi.ROLE_IMAGE, "Add1"))
        c.check(placed is not None, "a press on the design window placed Add1")
        compare(app, "Add1 placed")

        # A View (60 x 60) pressed down 5 pixels above and left of Add1
        # (50 x 50) covers it whole: Add1 is no longer showing.
        c.xdotool("windowactivate", "--sync", c.xdotool_window(c.PALETTE))
        c.xdotool("key", "Down")
        c.xdotool("key", "Down")
        compare(app, "page 'Views' picked with the keys: the Function page hidden")
        view = c.wait_for(lambda: c.find(palette, pyatspi.ROLE_TOGGLE_BUTTON, "View"))
        c.click_at(*c.centre(view))
        added = placed.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        c.click_at(added.x - 5, added.y - 5)
        c.wait_for(lambda: c.find(design, pyatspi.ROLE_IMAGE, "View1"))
        c.check(not c.has(placed, "SHOWING"), "Add1, covered by View1, is not showing")
        compare(app, "View1 placed over Add1")

        c.xdotool("windowactivate", "--sync", c.xdotool_window(c.PALETTE))
        c.xdotool("key", "Up")
        c.xdotool("key", "Up")
        compare(app, "page 'Function' picked again")
    finally:
        alive = session.editor is not None and session.editor.poll() is None
        end_editor(session)
        c.check(alive, "the editor was still running at the end")


def end_editor(session):
    """Ends the editor and waits until it is gone from the bus."""
    import pyatspi

    if session.editor is None:
        return
    if session.editor.poll() is None:
        session.editor.terminate()
        session.editor.wait(30)
    c.wait_for(lambda: not any(a is not None and a.name.lower() == "ombrel"
                               for a in pyatspi.Registry.getDesktop(0)), 10)


def timed_reading(app):
    """Every object under app read afresh, and the longest any one answer
    took: (objects, seconds)."""
    import pyatspi
    from gi.repository import Atspi

    Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
    found, longest = [], 0.0

    def walk(node):
        nonlocal longest
        for child in node:
            if child is None:
                continue
            start = time.monotonic()
            found.append((child.getRole(), child.name,
                          {pyatspi.stateToString(s) for s in child.getState().getStates()}))
            longest = max(longest, time.monotonic() - start)
            walk(child)

    walk(app)
    Atspi.Accessible.set_cache_mask(app, Atspi.Cache.DEFAULT)
    return found, longest


def bad_icon_start(session, folder):
    """Start-up with a palette picture that is not one: its error box is
    read as any other, and nothing waits on it."""
    import pyatspi
    from gi.repository import Atspi

    work = tempfile.mkdtemp(prefix="ombrel-bad-icon-")
    shutil.copytree(folder, work, dirs_exist_ok=True)
    with open(os.path.join(work, "Icons", "Function.bmp"), "w") as text:
        text.write("not a picture\n")
    # A question the editor leaves unanswered fails, instead of waiting.
    Atspi.set_timeout(int(ANSWER_LIMIT * 4000), -1)
    try:
        heard = []
        hear = activations_and_focus(heard)

        pyatspi.Registry.registerEventListener(hear, "window:activate", "focus:")
        session.start_editor(work)
        app = c.wait_for(lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                                       if a is not None and a.name.lower() == "ombrel"), None),
                         20)
        if not c.check(app is not None, "bad icon: the editor is on the accessibility bus",
                       session.editor_output()):
            return
        message = "Bitmap image is not valid."
        box = c.wait_for(lambda: c.pump_events() or next(
            (w for w in app if w is not None and c.find(w, name=message)), None), 20)
        if not c.check(box is not None, "bad icon: the box with the message is there",
                       [(w.getRoleName(), w.name) for w in app if w is not None]):
            return
        settle()
        c.check(("window:activate", box.getRole(), box.name) in heard,
                f"bad icon: a tool listening hears the box '{box.name}' activated", heard)
        c.check(("focus", pyatspi.ROLE_PUSH_BUTTON, "OK") in heard,
                "bad icon: and the focus on its OK button", heard)
        found, longest = timed_reading(app)
        c.check(any(name == message for _, name, _ in found) and longest < ANSWER_LIMIT,
                f"bad icon: while the box is up every question is answered within "
                f"{ANSWER_LIMIT} s ({len(found)} objects, the longest {longest:.3f} s)",
                f"longest {longest:.3f} s")
        mark = len(heard)
        c.xdotool("key", "Return")
        c.wait_for(lambda: c.pump_events() or any(
            kind == "focus" and role == pyatspi.ROLE_TABLE for kind, role, _ in heard[mark:]), 15)
        settle()
        after = heard[mark:]
        activated = [name for kind, _, name in after if kind.startswith("window:activate")]
        focused = [(role, name) for kind, role, name in after if kind == "focus"]
        c.check(activated and activated[-1] == c.INSPECTOR,
                "bad icon: the box dismissed, start-up ends with the inspector activated",
                activated)
        c.check(focused[:1] == [(pyatspi.ROLE_TABLE, "Properties")],
                "bad icon: and the first focus heard is the inspector's table", focused)
    finally:
        alive = session.editor is not None and session.editor.poll() is None
        end_editor(session)
        shutil.rmtree(work, ignore_errors=True)
        c.check(alive, "bad icon: the editor was still running at the end")


def run_all(exe, folder):
    # One accessibility bus for both starts: a tool keeps to the bus it
    # first reached.
    session = c.Session(exe, folder, editor=False)
    try:
        run_checks(session)
        bad_icon_start(session, folder)
    finally:
        session.end()


if __name__ == "__main__":
    sys.exit(c.run(run_all, "Listening check", __doc__))
