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

import atspi_check as c
from text_calls import characters_outside_the_plane, leading_mark_kept, long_values_in_time

LIMIT = 5.0  # seconds for one answer, also under AddressSanitizer
RANDOM_SECONDS = float(os.environ.get("RANDOM_CALLS_SECONDS", 15))
INT_MIN, INT_MAX, UINT_MAX = -2 ** 31, 2 ** 31 - 1, 2 ** 32 - 1
ATSPI = "org.a11y.atspi."
ROOT = "/org/a11y/atspi/accessible/root"
NULL = "/org/a11y/atspi/null"
NO_ANSWER = ("org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.Timeout",
             "org.freedesktop.DBus.Error.Disconnected", "org.freedesktop.DBus.Error.ServiceUnknown")

# Each member a tool may call: its signature and what each argument counts.
# Kinds with a count: child (children), row, column, cell (cells row after
# row), offset and end (characters, end -1 for the text's end where
# marked "end-1"), action, selection. Others: coord (coordinate type 0-2),
# boundary (text boundary 0-6), clip (a clipping type), x/y (any point),
# any (any int), text, flag.
MEMBERS = {
    "Accessible": {
        "GetChildAtIndex": ("i", ["child"]), "GetChildren": ("", []), "GetRole": ("", []),
        "GetRoleName": ("", []), "GetLocalizedRoleName": ("", []), "GetState": ("", []),
        "GetIndexInParent": ("", []), "GetInterfaces": ("", []), "GetAttributes": ("", []),
        "GetRelationSet": ("", []), "GetApplication": ("", []),
    },
    "Component": {
        "Contains": ("iiu", ["x", "y", "coord"]), "GetAccessibleAtPoint": ("iiu", ["x", "y", "coord"]),
        "GetExtents": ("u", ["coord"]), "GetPosition": ("u", ["coord"]), "GetSize": ("", []),
        "GetLayer": ("", []), "GetMDIZOrder": ("", []), "GetAlpha": ("", []),
        "SetExtents": ("iiiiu", ["x", "y", "x", "y", "coord"]), "SetSize": ("ii", ["x", "y"]),
        "SetPosition": ("iiu", ["x", "y", "coord"]),
    },
    "Action": {
        "GetActions": ("", []), "GetName": ("i", ["action"]), "GetDescription": ("i", ["action"]),
        "GetKeyBinding": ("i", ["action"]), "DoAction": ("i", ["action"]),
    },
    "Text": {
        "GetText": ("ii", ["offset", "any"]), "GetCharacterAtOffset": ("i", ["offset"]),
        "GetTextAtOffset": ("iu", ["textoffset", "boundary"]),
        "GetTextBeforeOffset": ("iu", ["textoffset", "boundary"]),
        "GetTextAfterOffset": ("iu", ["textoffset", "boundary"]),
        "GetAttributeRun": ("ib", ["offset", "flag"]), "GetAttributes": ("i", ["offset"]),
        "GetAttributeValue": ("is", ["offset", "text"]),
        "GetCharacterExtents": ("iu", ["offset", "coord"]),
        "GetRangeExtents": ("iiu", ["offset", "end-1", "coord"]),
        "GetOffsetAtPoint": ("iiu", ["x", "y", "coord"]),
        "GetBoundedRanges": ("iiiiuuu", ["x", "y", "x", "y", "coord", "clip", "clip"]),
        "GetNSelections": ("", []), "GetSelection": ("i", ["any"]),
        "AddSelection": ("ii", ["offset", "end"]), "SetSelection": ("iii", ["selection", "offset", "end"]),
        "RemoveSelection": ("i", ["selection-"]), "SetCaretOffset": ("i", ["offset"]),
        "GetDefaultAttributeSet": ("", []),
    },
    "EditableText": {
        "SetTextContents": ("s", ["text"]), "InsertText": ("isi", ["offset", "text", "any"]),
        "DeleteText": ("ii", ["offset", "end"]), "CopyText": ("ii", ["offset", "end-1"]),
        "CutText": ("ii", ["offset", "end"]), "PasteText": ("i", ["offset"]),
    },
    "Table": {
        "GetAccessibleAt": ("ii", ["row", "column"]), "GetIndexAt": ("ii", ["row", "column"]),
        "GetRowAtIndex": ("i", ["child"]), "GetColumnAtIndex": ("i", ["child"]),
        "GetRowDescription": ("i", ["row"]), "GetColumnDescription": ("i", ["column"]),
        "GetRowExtentAt": ("ii", ["row", "column"]), "GetColumnExtentAt": ("ii", ["row", "column"]),
        "GetRowHeader": ("i", ["row"]), "GetColumnHeader": ("i", ["column"]),
        "GetRowColumnExtentsAtIndex": ("i", ["cell"]), "IsSelected": ("ii", ["row", "column"]),
        "IsRowSelected": ("i", ["row"]), "IsColumnSelected": ("i", ["column"]),
        "AddRowSelection": ("i", ["row"]), "AddColumnSelection": ("i", ["column"]),
        "RemoveRowSelection": ("i", ["row"]), "RemoveColumnSelection": ("i", ["column"]),
        "GetSelectedRows": ("", []), "GetSelectedColumns": ("", []),
    },
    # Not served by the editor: each must be refused with an error.
    "TableCell": {"GetRowColumnSpan": ("", []), "GetTable": ("", [])},
    "Selection": {
        "GetSelectedChild": ("i", ["any"]), "SelectChild": ("i", ["any"]),
        "DeselectSelectedChild": ("i", ["any"]), "IsChildSelected": ("i", ["any"]),
        "SelectAll": ("", []), "ClearSelection": ("", []),
    },
}
PROPERTIES = {
    "Accessible": ["Name", "Description", "Parent", "ChildCount"],
    "Action": ["NActions"],
    "Text": ["CharacterCount", "CaretOffset"],
    "Value": ["CurrentValue", "MinimumValue", "MaximumValue", "MinimumIncrement"],
    "Table": ["NRows", "NColumns", "Caption", "Summary", "NSelectedRows", "NSelectedColumns"],
}
# Members whose answer for an argument out of range is an empty one, not
# an error: the null object, "no such cell", no text.
EMPTY_ANSWERS = {
    "GetChildAtIndex": lambda r: tuple(r) == (r[0], NULL),
    "GetRowColumnExtentsAtIndex": lambda r: not r[0],
    "GetTextAtOffset": lambda r: tuple(r) == ("", -1, -1),
    "GetTextBeforeOffset": lambda r: tuple(r) == ("", -1, -1),
    "GetTextAfterOffset": lambda r: tuple(r) == ("", -1, -1),
}
# Members the editor offers no answer for but an error.
REFUSED = {"GetBoundedRanges"}
# Calls that change the editor, made only with arguments out of range while
# the boundaries are swept (the random walk makes them all).
CHANGING = {"DoAction"}
EDITS = set(MEMBERS["EditableText"])


class Unanswered(Exception):
    pass


class Editor:
    """The editor as a program on the accessibility bus reaches it."""

    def __init__(self, session, name):
        import dbus

        address = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
            dbus_interface="org.a11y.Bus")
        self.bus = dbus.bus.BusConnection(address)
        self.session, self.name = session, name

    def call(self, path, interface, member, signature="", args=()):
        """("ok", answer) or ("error", error name); Unanswered when no answer
        came within LIMIT seconds or the editor is gone."""
        import dbus

        try:
            answer = self.bus.call_blocking(self.name, path, interface, member, signature,
                                            list(args), timeout=LIMIT)
            return "ok", answer
        except dbus.exceptions.DBusException as error:
            name = error.get_dbus_name()
            if name in NO_ANSWER or self.session.editor.poll() is not None:
                try:  # a crash closes the connection before the process has ended
                    status = self.session.editor.wait(2)
                    what = f"the editor ended (exit status {status})"
                except subprocess.TimeoutExpired:
                    what = f"no answer within {LIMIT} s ({name})"
                raise Unanswered(f"{interface.split('.')[-1]}.{member}{tuple(args)} on "
                                 f"{path.split('/')[-1]}: {what}")
            return "error", name

    def get(self, path, interface, member, signature="", args=(), default=None):
        outcome, answer = self.call(path, ATSPI + interface, member, signature, args)
        return answer if outcome == "ok" else default

    def prop(self, path, interface, name, default=0):
        outcome, answer = self.call(path, "org.freedesktop.DBus.Properties", "Get", "ss",
                                    (ATSPI + interface, name))
        return answer if outcome == "ok" else default

    def tree(self):
        """Every object under the application, parents first."""
        found, waiting = [], [ROOT]
        while waiting:
            path = waiting.pop(0)
            found.append(path)
            for _, child in self.get(path, "Accessible", "GetChildren", default=[]):
                if child != NULL and child not in found and child not in waiting:
                    waiting.append(child)
        return found

    def counts(self, path, interfaces):
        """What the arguments of calls on path are counted against, now."""
        n = {"child": self.prop(path, "Accessible", "ChildCount")}
        if "Text" in interfaces:
            n["offset"] = self.prop(path, "Text", "CharacterCount")
            n["selection"] = self.get(path, "Text", "GetNSelections", default=0)
        if "Table" in interfaces:
            n["row"] = self.prop(path, "Table", "NRows")
            n["column"] = self.prop(path, "Table", "NColumns")
        n["action"] = len(self.get(path, "Action", "GetActions", default=[]))
        return n


# What an argument of each counted kind is counted against.
COUNTED = {"child": "child", "row": "row", "column": "column", "offset": "offset",
           "textoffset": "offset", "end": "offset", "end-1": "offset", "action": "action",
           "selection": "selection", "selection-": "selection"}


def count(kind, n):
    if kind == "cell":
        return n.get("row", 0) * n.get("column", 0)
    return n.get(COUNTED[kind], 0)


def boundaries(kind, n):
    """The values a sweep tries for an argument of that kind."""
    if kind in ("coord", "boundary", "clip"):
        return [0, 1, 2, 3, 6, 7, 100, UINT_MAX]
    if kind == "flag":
        return [False, True]
    if kind == "text":
        return ["", "x", "777", "é€"]
    if kind in ("x", "y", "any"):
        return [INT_MIN, -1, 0, 10, 100, INT_MAX]
    total = count(kind, n)
    return sorted({-2, -1, 0, max(total - 1, 0), total, total + 1, 100, INT_MIN, INT_MAX})


def within(kind, value, n, args):
    """Whether an argument is in range; None where any value is."""
    if kind in ("any", "x", "y", "text", "flag", "clip"):
        return None
    if kind == "coord":
        return 0 <= value <= 2
    if kind == "boundary":
        return 0 <= value <= 6
    if kind == "textoffset":
        return -2 <= value <= n.get("offset", 0)
    if kind == "offset":
        return 0 <= value <= n.get("offset", 0)
    if kind in ("end", "end-1"):
        start = args[-1] if args else 0
        return (kind == "end-1" and value == -1) or start <= value <= n.get("offset", 0)
    if kind == "cell":
        return 0 <= value < n.get("row", 0) * n.get("column", 0)
    if kind == "selection":
        return 0 <= value < max(1, n.get("selection", 0))
    if kind == "selection-":
        return 0 <= value < n.get("selection", 0)
    return 0 <= value < n.get(kind, 0)


class Run:
    """The calls made, and what was wrong with their answers."""

    def __init__(self, editor):
        self.editor = editor
        self.wrong = []
        self.calls = 0

    def complain(self, what):
        if len(self.wrong) < 12:
            print("FAILED  " + what, flush=True)
        self.wrong.append(what)

    def try_call(self, path, interface, member, args, n, offered, margin=0):
        """Calls a member and judges the answer against the counts n read
        just before; margin widens what counts as surely out of range, for
        calls whose counts may have changed meanwhile."""
        signature, kinds = MEMBERS[interface][member]
        self.calls += 1
        outcome, answer = self.editor.call(path, ATSPI + interface, member, signature, args)
        said = f"{interface}.{member}{tuple(args)} on {path.split('/')[-1]} -> {outcome} {answer!r}"
        if not offered or member in REFUSED:
            if outcome != "error":
                self.complain("answered a call the editor does not serve: " + said)
            return outcome, answer
        verdicts = [within(k, a, n, args[:i]) for i, (k, a) in enumerate(zip(kinds, args))]
        out = any(v is False and not near(k, a, n, margin) for k, a, v in zip(kinds, args, verdicts))
        if out:
            empty = EMPTY_ANSWERS.get(member)
            if outcome == "ok" and not (empty and empty(answer)) and not (
                    member in EDITS and not answer):
                self.complain("out of range, yet answered: " + said)
        elif all(v is not False for v in verdicts) and margin == 0:
            if outcome == "error":
                self.complain("in range, yet refused: " + said)
            else:
                self.check_answer(path, member, args, answer, n, said)
        return outcome, answer

    def check_answer(self, path, member, args, answer, n, said):
        get = self.editor.get
        if member == "GetChildAtIndex":
            children = [p for _, p in get(path, "Accessible", "GetChildren", default=[])]
            if answer[1] == NULL or args[0] >= len(children) or children[args[0]] != answer[1]:
                self.complain("not the child GetChildren lists there: " + said)
        elif member in ("GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset"):
            text, start, end = answer
            whole = get(path, "Text", "GetText", "ii", (0, -1), default="")
            if (start, end) != (-1, -1) and (not 0 <= start <= end <= len(whole)
                                            or whole[start:end] != text):
                self.complain("not the text between the offsets answered: " + said)
        elif member == "GetCharacterAtOffset":
            whole = get(path, "Text", "GetText", "ii", (0, -1), default="")
            expected = ord(whole[args[0]]) if args[0] < len(whole) else 0
            if answer != expected:
                self.complain(f"not the character there ({expected}): " + said)
        elif member == "GetAccessibleAt" and answer[1] == NULL:
            self.complain("no cell within the table's rows and columns: " + said)

    def sweep(self, path, interfaces):
        """Every member of every interface, one argument at a time at its
        boundaries, the others at the first value in range; once each for
        the interfaces the object does not offer."""
        for interface, members in MEMBERS.items():
            offered = offers(interfaces, interface)
            for member, (signature, kinds) in members.items():
                n = self.editor.counts(path, interfaces)
                base = []
                for k in kinds:
                    fitting = [v for v in boundaries(k, n) if within(k, v, n, base) is not False]
                    base.append(fitting[0] if fitting else 0)
                if not kinds or not offered:
                    self.try_call(path, interface, member, base, n, offered)
                    continue
                for i, kind in enumerate(kinds):
                    for value in boundaries(kind, n):
                        args = base[:i] + [value] + base[i + 1:]
                        inside = all(within(k, a, n, args[:j]) is not False
                                     for j, (k, a) in enumerate(zip(kinds, args)))
                        if member in CHANGING and inside:
                            continue
                        if member in EDITS:
                            n = self.editor.counts(path, interfaces)
                        self.try_call(path, interface, member, args, n, offered)


def offers(interfaces, interface):
    """Whether a call to the interface is one the object serves: the bridge
    serves the first three to every object there is."""
    return bool(interfaces) and (interface in interfaces
                                 or interface in ("Accessible", "Component", "Action"))


def near(kind, value, n, margin):
    """Out of range by less than margin: counts may have changed meanwhile."""
    if margin == 0 or (kind not in COUNTED and kind != "cell"):
        return False
    return -margin <= value <= count(kind, n) + margin


def states(editor, path):
    import pyatspi

    words = editor.get(path, "Accessible", "GetState", default=[0, 0])
    bits = words[0] | (words[1] << 32)
    return {name for name in ("SHOWING", "VISIBLE")
            if bits >> int(getattr(pyatspi, "STATE_" + name)) & 1}


def showing_where_seen(editor, run):
    """Whatever says it is showing has a showing parent and lies, at least in
    part, inside the parent's rectangle. Two kinds of Qt's own objects say
    they are showing wherever they are, and are left out: the corner button
    every table lists first (always showing, at no place at all), and the
    entries of a drop-down list that is closed; an open one lies outside its
    box."""
    parents = {}
    for path in editor.tree():
        for _, child in editor.get(path, "Accessible", "GetChildren", default=[]):
            parents.setdefault(child, path)

    import pyatspi

    # Roles by number: their names differ between releases.
    def role(p):
        return editor.get(p, "Accessible", "GetRole", default=0)

    def named(p):
        return (f"{editor.get(p, 'Accessible', 'GetRoleName', default='')} "
                f"'{editor.prop(p, 'Accessible', 'Name', '')}'")

    for path, parent in parents.items():
        if parent == ROOT or "SHOWING" not in states(editor, path):
            continue
        x, y, w, h = editor.get(path, "Component", "GetExtents", "u", (0,), default=(0, 0, 0, 0))
        px, py, pw, ph = editor.get(parent, "Component", "GetExtents", "u", (0,),
                                    default=(0, 0, 0, 0))
        if role(parent) == pyatspi.ROLE_TABLE and role(path) == pyatspi.ROLE_PANEL and (
                w, h) == (0, 0):
            continue
        if "SHOWING" not in states(editor, parent):
            if role(parent) != pyatspi.ROLE_LIST or role(
                    parents.get(parent, ROOT)) != pyatspi.ROLE_COMBO_BOX:
                run.complain(f"{named(path)} showing inside {named(parent)}, which is not")
        # An open drop-down list lies below its box.
        elif not (x < px + pw and px < x + w and y < py + ph and py < y + h) and (
                role(path), role(parent)) != (pyatspi.ROLE_LIST, pyatspi.ROLE_COMBO_BOX):
            run.complain(f"{named(path)} showing at {(x, y, w, h)}, outside {named(parent)} at "
                         f"{(px, py, pw, ph)}")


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


def one_menu_at_a_time(editor):
    """"Show commands" on one element after another, as a tool may ask: one
    command menu is up at a time, as for a mouse user, and the application
    lists only that one."""
    import pyatspi

    elements = [p for p in editor.tree() if "Show commands" in
                [a[0] for a in editor.get(p, "Action", "GetActions", default=[])]]
    if not c.check(elements, "placed elements offer 'Show commands'"):
        return
    for path in (elements * 6)[:6]:
        names = [a[0] for a in editor.get(path, "Action", "GetActions", default=[])]
        editor.call(path, ATSPI + "Action", "DoAction", "i", (names.index("Show commands"),))
    time.sleep(0.5)
    menus = [p for _, p in editor.get(ROOT, "Accessible", "GetChildren", default=[])
             if editor.get(p, "Accessible", "GetRole", default=0) in (pyatspi.ROLE_MENU,
                                                                      pyatspi.ROLE_POPUP_MENU)]
    c.check(len(menus) == 1, "six 'Show commands' in a row: one command menu up, the one "
            "the application lists", len(menus))


def minimised_windows(editor):
    """Minimised, the windows keep their names and are not showing; restored,
    they are showing again."""
    import pyatspi

    def frames():
        found = {}
        for _, path in editor.get(ROOT, "Accessible", "GetChildren", default=[]):
            if editor.get(path, "Accessible", "GetRole", default=0) == pyatspi.ROLE_FRAME:
                found[path] = (editor.prop(path, "Accessible", "Name", ""),
                               "SHOWING" in states(editor, path))
        return found

    captions = sorted((c.CONTROL, c.PALETTE, c.DESIGN, c.INSPECTOR))
    # The caption also names a window Qt never maps.
    control = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + c.CONTROL + "$"],
                             capture_output=True, text=True).stdout.split()[0]
    c.xdotool("windowminimize", "--sync", control)
    minimised = c.wait_for(lambda: (lambda f: not any(s for _, s in f.values()) and f)(frames()), 5)
    c.check(minimised and sorted(n for n, _ in minimised.values()) == captions,
            "minimised: the four windows keep their names and are not showing", frames())
    c.xdotool("windowactivate", "--sync", control)
    restored = c.wait_for(lambda: (lambda f: all(s for _, s in f.values()) and f)(frames()), 5)
    c.check(restored and sorted(n for n, _ in restored.values()) == captions,
            "restored: the four windows are showing again", frames())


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
