#!/usr/bin/python3
"""Calls of an assistive tool that must not crash, freeze or fool the editor.

Runs inside a D-Bus session (run.sh starts one) and starts the editor as
atspi_check.py does. Places Sub1 and Add1, narrows the design window until
Sub1 lies outside the part shown, and opens the inspector's editor on
param1. Then calls the editor's AT-SPI interfaces straight over D-Bus, as
any program on the accessibility bus may: first every member of every
interface each kind of object offers, one argument at a time at the
boundaries (-1, 0, the count, one past it, 100, the int32 extremes), then a
seeded random walk of calls with such arguments on objects old and new,
whose actions, edits and scrolling change the tree under it.

Fails on an editor crash, on a call not answered within LIMIT seconds, and
on a wrong answer: an error for a call within range, an object or a value
for one out of range, an edit said to be made that the inspector does not
hold, an object said to be showing where the user cannot see it. Prints the
seed; RANDOM_CALLS_SEED=N repeats a run. When the editor runs under
AddressSanitizer, what its sanitizers report fails the check too.

    random_calls.py PATH/TO/ombrel WORKING_FOLDER
"""

import math
import os
import random
import subprocess
import sys
import time

import atspi_support as c
from bus_calls import (ATSPI, INT_MAX, INT_MIN, MEMBERS, PROPERTIES, UINT_MAX, Editor, Run,
                       Unanswered, boundaries, offers)
from text_calls import characters_outside_the_plane, leading_mark_kept, long_values_in_time
from window_calls import minimised_windows, one_menu_at_a_time, showing_where_seen

RANDOM_SECONDS = float(os.environ.get("RANDOM_CALLS_SECONDS", 15))


def lay_out(app, windows, focused):
    """Sub1 and Add1 placed, Sub1 then narrowed out of the part of the design
    window shown, and the inspector's editor open on param1; that editor."""
    import pyatspi

    palette, design, inspector = (windows[k] for k in (c.PALETTE, c.DESIGN, c.INSPECTOR))
    c.click_at(*c.centre(c.find(palette, pyatspi.ROLE_PAGE_TAB, "Simple")))
    box = design.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for kind, x in (("Sub", 200), ("Add", 60)):
        c.click_at(*c.centre(c.wait_for(lambda: c.find(palette, pyatspi.ROLE_TOGGLE_BUTTON, kind))))
        c.click_at(box.x + x, box.y + 60)
        c.wait_for(lambda: c.find(design, name=kind + "1"))
    window = c.xdotool_window(c.DESIGN)
    c.xdotool("windowsize", "--sync", window, 180, box.height)
    sub = c.wait_for(lambda: c.find(design, name="Sub1"))
    c.check(sub is not None and c.wait_for(lambda: not c.has(sub, "SHOWING")),
            "design window narrowed: Sub1, outside the part shown, is not showing")
    grid = c.find(inspector, pyatspi.ROLE_TABLE, "Properties")
    c.wait_for(lambda: c.cells(grid)[1:2] == [["param1", "1"]])
    value = grid.queryTable().getAccessibleAt(1, 1)
    c.click_at(*c.centre(value))
    c.click_at(*c.centre(value))
    editor = c.wait_for(lambda: c.pump_events() or next(
        (n for n in reversed(focused) if n.getRole() == pyatspi.ROLE_TEXT and n.name == "param1"), None))
    c.check(editor is not None, "the inspector's editor is open on param1")
    return editor, grid


def edit_is_kept(editor, run, field, grid):
    """An edit by a tool on the open editor reaches the element, as typed keys
    do: the cell reads it at once."""
    outcome, done = editor.call(field.path, ATSPI + "EditableText", "SetTextContents", "s",
                                ("777",))
    text = editor.get(field.path, "Text", "GetText", "ii", (0, -1), default=None)
    cell = c.wait_for(lambda: c.cells(grid)[1][1] == "777" and "777", 3) or c.cells(grid)[1][1]
    if outcome != "ok" or not done:
        c.check(outcome == "ok" and text != "777" and cell != "777",
                "an edit refused leaves the editor and the cell as they were", (done, text, cell))
    else:
        c.check(text == "777" and cell == "777",
                "SetTextContents on the open editor: the editor and param1's cell read 777",
                (text, cell))


def random_walk(editor, run, paths, rng, seconds):
    """Random calls, arguments mostly at or past the boundaries, on objects
    of the tree now and of earlier ones."""
    end = time.monotonic() + seconds
    known = list(paths)
    while time.monotonic() < end:
        if rng.random() < 0.02:
            known = list(dict.fromkeys(known + editor.tree()))
        path = rng.choice(known)
        interfaces = {i[len(ATSPI):] for i in editor.get(path, "Accessible", "GetInterfaces",
                                                          default=[])}
        if not interfaces:
            interface = rng.choice(list(MEMBERS))
        elif rng.random() < 0.85:
            interface = rng.choice([i for i in MEMBERS if i in interfaces] or list(MEMBERS))
        else:
            interface = rng.choice(list(MEMBERS))
        if rng.random() < 0.1:
            random_property(editor, run, path, interfaces, rng)
            continue
        member = rng.choice(list(MEMBERS[interface]))
        n = editor.counts(path, interfaces) if interfaces else {}
        args = []
        for kind in MEMBERS[interface][member][1]:
            values = boundaries(kind, n)
            args.append(rng.choice(values) if rng.random() < 0.8 or kind in ("text", "flag")
                        else rng.randint(INT_MIN, INT_MAX)
                        if kind not in ("coord", "boundary", "clip")
                        else rng.randint(0, UINT_MAX))
        if member == "InsertText" and rng.random() < 0.5:
            args[1] = "x" * rng.randint(0, 40)
        run.try_call(path, interface, member, args, n, offers(interfaces, interface), margin=8)


def random_property(editor, run, path, interfaces, rng):
    """A property read, or a value written with a number or a wrong thing."""
    import dbus

    interface = rng.choice(list(PROPERTIES))
    if interface == "Value" and rng.random() < 0.5:
        value = rng.choice([dbus.Double(v) for v in (0, 1, -1, 50, 1e300, -1e300, math.nan,
                                                     math.inf)] + [dbus.String("5"),
                                                                   dbus.Int32(INT_MAX)])
        outcome, _ = editor.call(path, "org.freedesktop.DBus.Properties", "Set", "ssv",
                                 (ATSPI + "Value", "CurrentValue", value))
        finite = not isinstance(value, dbus.String) and math.isfinite(float(value))
        if outcome == "ok" and not ("Value" in interfaces and finite):
            run.complain(f"Value.CurrentValue set to {value!r} on {path.split('/')[-1]}")
        return
    editor.call(path, "org.freedesktop.DBus.Properties", "Get", "ss",
                (ATSPI + interface, rng.choice(PROPERTIES[interface])))


def close_editor(session):
    """Closes the control window as its user would, so that the editor ends
    by itself and its sanitizers, when built with them, report."""
    for _ in range(3):  # menus and boxes the random actions opened
        c.xdotool("key", "Escape")
    # The caption also names a window Qt never maps.
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + c.CONTROL + "$"],
                            capture_output=True, text=True).stdout.split()
    if window:
        c.xdotool("windowactivate", "--sync", window[0])
    c.xdotool("key", "alt+F4")
    try:
        session.editor.wait(30)
    except Exception:
        return None
    return session.editor.returncode


def run_checks(exe, folder):
    seed = int(os.environ.get("RANDOM_CALLS_SEED") or random.SystemRandom().randrange(10 ** 9))
    print(f"seed {seed} (RANDOM_CALLS_SEED={seed} repeats this run)", flush=True)
    rng = random.Random(seed)
    # Under LeakSanitizer the leaks of the system's libraries are left out, as
    # in the tests, and the key events Qt's bridge drops (lsan-atspi.supp).
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                "lsan-atspi.supp")
    os.environ.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.abspath(suppressions))
    session = c.Session(exe, folder)
    ended = None
    try:
        import pyatspi
        from gi.repository import Atspi

        app = c.wait_for(lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                                       if a is not None and a.name.lower() == "ombrel"), None), 20)
        if not c.check(app is not None, "the editor is on the accessibility bus",
                       session.editor_output()):
            return
        Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
        focused = c.focus_log()
        windows = {w.name: w for w in c.wait_for(
            lambda: len(list(app)) >= 4 and [w for w in app if w is not None], 10) or []}
        field, grid = lay_out(app, windows, focused)
        editor = Editor(session, app.app.bus_name)
        run = Run(editor)
        try:
            showing_where_seen(editor, run)
            if field is not None:
                edit_is_kept(editor, run, field, grid)
                characters_outside_the_plane(editor, field, grid)
                name_field = next((p for p in editor.tree() if editor.get(
                    p, "Accessible", "GetRole", default=0) == pyatspi.ROLE_TEXT and editor.prop(
                        p, "Accessible", "Name", "") == "Element name"), None)
                if c.check(name_field is not None, "the name field is on the bus"):
                    long_values_in_time(editor, field, name_field)
                    leading_mark_kept(editor, field, grid, name_field)
            # One object of each kind, and those the tool finds by the focus.
            kinds, paths = {}, editor.tree() + ([field.path] if field is not None else [])
            for path in paths:
                interfaces = tuple(sorted(
                    i[len(ATSPI):] for i in editor.get(path, "Accessible", "GetInterfaces",
                                                       default=[])))
                role = editor.get(path, "Accessible", "GetRole", default=0)
                kinds.setdefault((role, interfaces), path)
            started = time.monotonic()
            for (_, interfaces), path in kinds.items():
                run.sweep(path, set(interfaces))
            swept = run.calls
            c.check(not run.wrong, f"{swept} calls at the boundaries on {len(kinds)} kinds of "
                    f"object, in {time.monotonic() - started:.0f} s: each answered as it should be",
                    f"{len(run.wrong)} wrong")
            run.wrong = []
            random_walk(editor, run, paths, rng, RANDOM_SECONDS)
            c.check(not run.wrong, f"{run.calls - swept} random calls: each answered as it "
                    "should be", f"{len(run.wrong)} wrong")
            showing_where_seen(editor, run)
            c.check(not run.wrong, "after them, what is showing still lies where it is seen")
        except Unanswered as unanswered:
            c.check(False, "every call answered in time", str(unanswered))
        c.check(session.editor.poll() is None, "the editor was still running after the calls")
        if session.editor.poll() is None:
            minimised_windows(editor)
            one_menu_at_a_time(editor)
            ended = close_editor(session)
            c.check(ended == 0, "closing the control window ends the editor", ended)
    finally:
        output = session.editor_output()
        session.end()
        c.check_no_sanitizer_report(output)


if __name__ == "__main__":
    sys.exit(c.run(run_checks, "Random calls", __doc__))
