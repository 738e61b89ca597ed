"""What the random AT-SPI client checks of the windows: what says it is
showing lies where it is seen, one command menu up at a time, and the
windows minimised and restored."""

import subprocess
import time

import atspi_support as c
from bus_calls import ATSPI, ROOT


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
