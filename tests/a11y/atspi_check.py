#!/usr/bin/python3
"""What a screen reader learns of the editor, read over AT-SPI with pyatspi.

Runs inside a D-Bus session (run.sh starts one): starts a virtual X display
with openbox, the accessibility bus and the editor with Qt's AT-SPI bridge on,
then walks the editor's accessible tree as an assistive tool would, places an
element with real pointer events (xdotool) and types into the inspector.
Prints one line per check and exits 1 when any failed.

    atspi_check.py PATH/TO/ombrel WORKING_FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

CONTROL = "Ombrel"
PALETTE = "Torvane - Pallette"
DESIGN = "Simulation Design"
INSPECTOR = "Object Inspector"

failures = []


def check_no_sanitizer_report(output):
    """Fails on anything the editor's sanitizers, when built with them, printed."""
    reports = [line for line in output.splitlines()
               if "Sanitizer" in line or "runtime error:" in line]
    check(not reports, "no sanitizer reported anything", "\n".join(reports[:10]))


def check(ok, what, detail=""):
    print(("ok      " if ok else "FAILED  ") + what + ("" if ok else f": {detail}"), flush=True)
    if not ok:
        failures.append(what)
    return ok


def wait_for(probe, timeout=10.0):
    """The first true value probe returns within timeout seconds, or the last one."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # the tree changes under us while the editor builds it
            value = None
        if value or time.monotonic() > end:
            return value
        time.sleep(0.1)


class Session:
    """Xvfb, openbox, the accessibility bus and the editor; ended in reverse.

    With editor=False the editor waits for start_editor(), so that an
    assistive tool can be listening before it starts, as on a blind user's
    desktop."""

    def __init__(self, exe, folder, editor=True):
        self.processes = []
        self.exe, self.folder = exe, folder
        self.logs = tempfile.TemporaryDirectory(prefix="ombrel-a11y-")
        try:
            self.begin()
            if editor:
                self.start_editor()
        except Exception:
            self.end()
            raise

    def begin(self):
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten",
                    "tcp"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as display:
            number = display.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number
        self.start(["openbox"])
        # Its settings kept in memory: what a check turns on is gone with it.
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   env=dict(os.environ, GSETTINGS_BACKEND="memory"))
        # Qt looks for the accessibility bus once, when it starts.
        if not wait_for(lambda: bus_has_owner("org.a11y.Bus")):
            raise RuntimeError("the accessibility bus did not start")
        self.editor = None

    def start_editor(self, folder=None):
        # On the real display, whatever platform the surrounding tests chose.
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   QT_QPA_PLATFORM="xcb")
        self.editor = self.start([self.exe], cwd=folder or self.folder, env=env,
                                 log="ombrel.log")

    def start(self, command, log=None, **options):
        name = log or os.path.basename(command[0]) + ".log"
        out = open(os.path.join(self.logs.name, name), "w")
        process = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, **options)
        self.processes.append(process)
        return process

    def editor_output(self):
        with open(os.path.join(self.logs.name, "ombrel.log")) as log:
            return log.read()

    def end(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.logs.cleanup()


def bus_has_owner(name):
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameHasOwner", GLib.Variant("(s)", (name,)), None,
                          Gio.DBusCallFlags.NONE, 2000)
    return reply.unpack()[0]


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def xdotool_window(caption):
    """The X window of the editor's window with that caption."""
    found = subprocess.run(["xdotool", "search", "--name", "^" + caption + "$"],
                           capture_output=True, text=True).stdout.split()
    return found[0]


def click_at(x, y, button=1):
    xdotool("mousemove", "--sync", x, y)
    xdotool("click", button)


def set_screen_reader(on):
    """What the desktop tells applications when its user turns the screen
    reader on or off."""
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                         GLib.Variant("b", on))),
                  None, Gio.DBusCallFlags.NONE, 2000)


# The tree, as an assistive tool sees it.

def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def focus_log():
    """The objects that take the focus from now on, in order: what a screen
    reader hears of the focus."""
    import pyatspi

    focused = []
    pyatspi.Registry.registerEventListener(
        lambda event: event.detail1 and focused.append(event.source),
        "object:state-changed:focused")
    return focused


def find_all(node, role=None, name=None):
    """Roles are pyatspi.ROLE_* numbers: their names change between
    at-spi2-core releases (role 43 was "push button", is now "button")."""
    return [n for n in descendants(node)
            if (role is None or n.getRole() == role) and (name is None or n.name == name)]


def find(node, role=None, name=None):
    found = find_all(node, role, name)
    return found[0] if found else None


def has(node, state):
    import pyatspi

    return node.getState().contains(getattr(pyatspi, "STATE_" + state))


def centre(node):
    import pyatspi

    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def press(node):
    """Runs the node's press action, as a screen reader's activate command."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for i, name in enumerate(names):
        if name.lower() in ("press", "click"):
            action.doAction(i)
            return True
    return False


def pump_events():
    """Delivers the events that arrived to the registered listeners."""
    from gi.repository import GLib

    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def cells(table, rows=None):
    t = table.queryTable()
    count = t.nRows if rows is None else rows
    return [[t.getAccessibleAt(r, c).name for c in range(t.nColumns)] for r in range(count)]


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def act(node, name):
    """Runs the named action of the node, as a screen reader's user would."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    return False


def at_point(root, x, y):
    """Role and name of the deepest object at a screen point, asked from root
    down one level at a time, as a screen reader's mouse review does."""
    import pyatspi

    found = None
    node = root
    while node is not None:
        node = node.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        if node is not None:
            found = node
    return found and (found.getRole(), found.name)


def keyboard_walk(app, palette, design, inspector, elements, grid, focused):
    """Placing, choosing and editing with actions and keys only."""
    import pyatspi

    surface = next((n for n in find_all(design) if "Place element" in actions(n)), None)
    if not check(surface is not None, "design window: the surface offers 'Place element'"):
        return
    before = {n.name for n in find_all(design, pyatspi.ROLE_IMAGE)}
    act(elements["Add"], "Press")
    check(wait_for(lambda: has(elements["Add"], "CHECKED")),
          "palette: Add chosen by its press action")
    mark = len(focused)
    check(act(surface, "Place element"), "design window: 'Place element' runs")
    first = wait_for(lambda: pump_events() or next(
        (n for n in focused[mark:] if n.getRole() == pyatspi.ROLE_IMAGE and n.name not in before),
        None))
    check(first is not None and first.name == "Add2" and first.description == "Add element",
          "design window: 'Place element' places Add2, and the reader is moved to it "
          "(it reads 'Add2 image. Add element.')", [(n.name, n.description) for n in focused[mark:]])
    mark = len(focused)
    act(surface, "Place element")
    second = wait_for(lambda: pump_events() or next(
        (n for n in focused[mark:] if n.getRole() == pyatspi.ROLE_IMAGE and n.name == "Add3"),
        None))
    if not check(first is not None and second is not None,
                 "design window: a second 'Place element' places Add3"):
        return

    def box(node):
        b = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return b.x, b.y, b.x + b.width, b.y + b.height

    def overlap(a, b):
        return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]

    placed = [n for n in find_all(design, pyatspi.ROLE_IMAGE)]
    boxes = {n.name: box(n) for n in placed}
    area = box(surface)
    check({"Add2", "Add3"} <= boxes.keys()
          and all(area[0] <= b[0] and b[2] <= area[2] and area[1] <= b[1] and b[3] <= area[3]
                  for name, b in boxes.items() if name in ("Add2", "Add3"))
          and not any(overlap(boxes[a], boxes[b]) for a in boxes for b in boxes if a < b),
          "design window: placed inside the part shown, on no other element", boxes)

    # Select and Show commands, on the elements themselves.
    add2 = find(design, pyatspi.ROLE_IMAGE, "Add2")
    add3 = find(design, pyatspi.ROLE_IMAGE, "Add3")
    check("Select" in actions(add2) and "Show commands" in actions(add2),
          "design window: a placed element offers 'Select' and 'Show commands'", actions(add2))
    mark = len(focused)
    act(add2, "Select")
    check(wait_for(lambda: pump_events() or any(n.name == "Add2" for n in focused[mark:])),
          "design window: 'Select' moves the focus to Add2",
          [n.name for n in focused[mark:]])
    name_box = find(inspector, pyatspi.ROLE_TEXT, "Element name")
    check(wait_for(lambda: name_box.queryText().getText(0, -1) == "Add2"),
          "inspector: follows the element selected by its action",
          name_box.queryText().getText(0, -1))
    # With the accessibility bus on but no screen reader running (an
    # on-screen keyboard, a magnifier) a right press opens the menu with no
    # entry highlighted, as for any mouse user.
    mark = len(focused)
    click_at(*centre(add3), button=3)
    menu = wait_for(lambda: pump_events() or next(
        (w for w in app if w is not None and w.getRole() == pyatspi.ROLE_MENU
         and has(w, "SHOWING")), None))
    entries = find_all(menu, pyatspi.ROLE_MENU_ITEM) if menu is not None else []
    check(entries and not any(has(e, "FOCUSED") or has(e, "SELECTED") for e in entries)
          and not any(n.getRole() == pyatspi.ROLE_MENU_ITEM for n in focused[mark:]),
          "design window: no screen reader running, a right press opens Add3's menu with no "
          "entry highlighted", [(e.name, has(e, "FOCUSED")) for e in entries])
    xdotool("key", "Escape")
    wait_for(lambda: pump_events() or not has(menu, "SHOWING"), 5)
    # The menu opens on its first entry while a screen reader runs, a "menu"
    # among the application's windows (a screen reader passes over a popup
    # that is no child of its application); the keys go on from there.
    set_screen_reader(True)
    time.sleep(0.5)
    mark = len(focused)
    act(add3, "Show commands")
    first = wait_for(lambda: pump_events() or next(
        (n for n in focused[mark:] if n.getRole() == pyatspi.ROLE_MENU_ITEM), None))
    menu = first.parent if first is not None else None
    check(first is not None and first.name == "Execute" and menu.getRole() == pyatspi.ROLE_MENU
          and menu.getIndexInParent() >= 0 and menu.parent.getRole() == pyatspi.ROLE_APPLICATION,
          "design window: 'Show commands' opens Add3's command menu on 'Execute', a menu "
          "of the application", [(n.getRoleName(), n.name) for n in focused[mark:]])
    mark = len(focused)
    xdotool("key", "Down")
    xdotool("key", "Down")
    read = wait_for(lambda: pump_events() or [
        n.name for n in focused[mark:] if n.getRole() == pyatspi.ROLE_MENU_ITEM][:2]
        == ["Edit", "Translate"]
        and [n.name for n in focused[mark:] if n.getRole() == pyatspi.ROLE_MENU_ITEM])
    check(read and read[:2] == ["Edit", "Translate"],
          "design window: the keys read the menu entry by entry",
          [(n.getRoleName(), n.name) for n in focused[mark:]])
    mark = len(focused)
    xdotool("key", "Escape")
    check(wait_for(lambda: pump_events() or any(n.name == "Add3" for n in focused[mark:])),
          "design window: Escape closes the menu, the focus back on Add3",
          [(n.getRoleName(), n.name) for n in focused[mark:]])

    # The inspector: param1 of Add2 typed from the keyboard, then Enter.
    act(add2, "Select")
    wait_for(lambda: cells(grid) == [["name", "Add2"], ["param1", "1"], ["param2", "2"]])
    value = grid.queryTable().getAccessibleAt(1, 1)
    click_at(*centre(value))
    xdotool("type", "--delay", "80", "42")
    mark = len(focused)
    xdotool("key", "Return")
    cell = wait_for(lambda: pump_events() or next(
        (n for n in focused[mark:] if n.getRole() == pyatspi.ROLE_TABLE_CELL), None))
    check(cell is not None and cell.name == "42" and cells(grid)[1] == ["param1", "42"],
          "inspector: Enter moves the reader to the value cell, row 'param1, 42'",
          [(n.getRoleName(), n.name) for n in focused[mark:]])
    mark = len(focused)
    xdotool("key", "F2")
    editor = wait_for(lambda: pump_events() or next(
        (n for n in focused[mark:] if n.getRole() == pyatspi.ROLE_TEXT), None))
    if check(editor is not None and editor.name == "param1",
             "inspector: F2 opens the editor on param1"):
        text = editor.queryText()
        run = text.getAttributeRun(0, False)
        check(text.getText(0, -1) == "42" and (run[1], run[2]) == (0, 2),
              "inspector: the editor holds 42 as one run of text, so a reader reads 42, not 4",
              (text.getText(0, -1), run))
    xdotool("key", "Return")


def run_checks(exe, folder):
    session = Session(exe, folder)
    try:
        import pyatspi
        from gi.repository import Atspi

        def editor_app():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.name.lower() == "ombrel":
                    return app
            return None

        app = wait_for(editor_app, 20)
        if not check(app is not None, "the editor is on the accessibility bus as 'ombrel'",
                     "not found; editor output:\n" + session.editor_output()):
            return
        # Read every name and state afresh: the checks follow changes.
        Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
        # The cell editor is no child of the table: a screen reader finds it
        # by the focus moving to it, and so does this check.
        focused = focus_log()
        # A screen reader says "checked" when it is told, not when it asks.
        checked = []
        pyatspi.Registry.registerEventListener(
            lambda event: checked.append((event.source.name, event.detail1)),
            "object:state-changed:checked")

        windows = {w.name: w for w in wait_for(
            lambda: len(list(app)) >= 4 and [w for w in app if w is not None], 10) or []}
        for caption in (CONTROL, PALETTE, DESIGN, INSPECTOR):
            window = windows.get(caption)
            check(window is not None and window.getRole() == pyatspi.ROLE_FRAME,
                  f"window '{caption}' is a frame",
                  window.getRoleName() if window else f"windows: {sorted(windows)}")
        if len(windows) < 4 or None in (windows.get(c) for c in (CONTROL, PALETTE, DESIGN,
                                                                   INSPECTOR)):
            return
        control, palette, design, inspector = (windows[c] for c in (CONTROL, PALETTE, DESIGN,
                                                                     INSPECTOR))

        # The control window: twelve push buttons named by their numbers.
        buttons = find_all(control, pyatspi.ROLE_PUSH_BUTTON)
        numbered = [b.name for b in buttons]
        check(numbered == [str(i) for i in range(1, 13)],
              "control window: 12 push buttons named 1..12", numbered)
        check(buttons and all(b.description == "Tool button" and has(b, "SHOWING")
                              for b in buttons),
              "control window: each shown and described as 'Tool button'",
              [(b.name, b.description) for b in buttons])

        # The palette: the arrow and an element button per catalogue element,
        # toggle buttons that are pressed (checked) while chosen.
        arrow = find_all(palette, pyatspi.ROLE_TOGGLE_BUTTON, "No element")
        check(len(arrow) == 1 and has(arrow[0], "SHOWING") and has(arrow[0], "CHECKED"),
              "palette: the arrow is one shown toggle button 'No element', pressed at start",
              [(b.name, b.getRoleName(), b.getState().getStates())
               for b in find_all(palette, name="No element")])
        if not arrow:
            return
        elements = {b.name: b for b in find_all(palette, pyatspi.ROLE_TOGGLE_BUTTON)
                    if b.name in ("Add", "Sub", "Mul", "Pipe", "View")}
        check(sorted(elements) == ["Add", "Mul", "Pipe", "Sub", "View"],
              "palette: toggle buttons Add, Sub, Mul, Pipe and View", sorted(elements))
        if len(elements) < 5:
            return
        check(not has(elements["Pipe"], "SHOWING") and not has(elements["View"], "SHOWING"),
              "palette: the buttons of the pages not chosen are not showing")
        page = find(palette, pyatspi.ROLE_COMBO_BOX)
        check(page is not None and page.name == "Function",
              "palette: the page selector reads the page shown, 'Function'",
              page.name if page else "no combo box")

        # The prototypes lie under the page control shown: not showing, and
        # what is at a point of the page area is what the page shows there.
        placeholder = find(palette, name="Placeholder")
        check(placeholder is not None and not has(placeholder, "SHOWING")
              and not has(placeholder.parent, "SHOWING")
              and not has(placeholder.parent.parent.parent, "SHOWING"),
              "palette: the covered prototype page, sheet and 'Placeholder' are not showing",
              placeholder and [(n.getRoleName(), n.getState().getStates())
                               for n in (placeholder, placeholder.parent,
                                         placeholder.parent.parent.parent)])
        check(find(palette, pyatspi.ROLE_PAGE_TAB, "XXXXX") is None
              or not has(find(palette, pyatspi.ROLE_PAGE_TAB, "XXXXX"), "SHOWING"),
              "palette: the prototype's tab 'XXXXX' is not showing")
        check(at_point(palette, *centre(elements["Mul"])) == (pyatspi.ROLE_TOGGLE_BUTTON, "Mul"),
              "palette: the object at Mul's centre is Mul, not the prototype's placeholder",
              at_point(palette, *centre(elements["Mul"])))

        # Sheets are page tabs; choosing 'Simple' with the pointer shows Add.
        simple = find(palette, pyatspi.ROLE_PAGE_TAB, "Simple")
        check(simple is not None and find(palette, pyatspi.ROLE_PAGE_TAB, "Complex") is not None,
              "palette: sheets 'Simple' and 'Complex' are page tabs")
        if simple is None:
            return
        tabs = simple.parent
        check(tabs.getRole() == pyatspi.ROLE_PAGE_TAB_LIST and tabs.childCount == 2
              and [t.getRole() for t in tabs] == [pyatspi.ROLE_PAGE_TAB] * 2
              and find(palette, pyatspi.ROLE_PAGE_TAB, "Complex").getIndexInParent() == 1,
              "palette: the tab list holds its two tabs only ('Complex' is 2 of 2)",
              [(t.getRoleName(), t.name) for t in tabs])
        check(at_point(palette, *centre(simple)) == (pyatspi.ROLE_PAGE_TAB, "Simple"),
              "palette: the object at the 'Simple' tab is that tab",
              at_point(palette, *centre(simple)))
        click_at(*centre(simple))
        check(wait_for(lambda: has(elements["Add"], "SHOWING") and has(elements["Sub"], "SHOWING")),
              "palette: after clicking the 'Simple' tab, Add and Sub are showing")

        # The press action chooses like a click; the choice is the checked state.
        check(press(elements["Sub"]), "palette: Sub offers a press action")
        check(wait_for(lambda: has(elements["Sub"], "CHECKED") and not has(arrow[0], "CHECKED")),
              "palette: pressing Sub over AT-SPI checks it and unchecks 'No element'")
        check(wait_for(lambda: pump_events() or {("Sub", 1), ("No element", 0)} <= set(checked)),
              "palette: and tells so with checked-state events", checked)
        check(wait_for(lambda: pump_events() or any(n.name == "Sub" for n in focused)),
              "palette: and moves the reader to Sub, which reads 'Sub toggle button pressed'",
              [n.name for n in focused])

        # Choose Add with the pointer, then press on the design window.
        click_at(*centre(elements["Add"]))
        check(wait_for(lambda: has(elements["Add"], "CHECKED") and not has(elements["Sub"],
                                                                            "CHECKED")),
              "palette: clicking Add checks it and unchecks Sub")
        box = design.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        click_at(box.x + 60, box.y + 60)
        placed = wait_for(lambda: find(design, name="Add1"))
        check(placed is not None
              and placed.getRole() in (pyatspi.ROLE_IMAGE, pyatspi.ROLE_PUSH_BUTTON),
              "design window: the placed element 'Add1' is a graphic (image) or push button",
              placed.getRoleName() if placed else "no 'Add1' under the design window")
        if placed is not None:
            check(placed.description == "Add element" and has(placed, "SHOWING"),
                  "design window: Add1 is shown and described by its element type",
                  (placed.description, placed.getState().getStates()))

        # The inspector follows Add1, and its grid reads cell by cell.
        grid = find(inspector, pyatspi.ROLE_TABLE, "Properties")
        if not check(grid is not None, "inspector: a table named 'Properties'"):
            return
        expected = [["name", "Add1"], ["param1", "1"], ["param2", "2"]]
        read = wait_for(lambda: cells(grid) == expected and cells(grid))
        check(read == expected, "inspector: the table reads name/Add1, param1/1, param2/2",
              cells(grid))
        t = grid.queryTable()
        check([t.getColumnDescription(0), t.getColumnDescription(1)] == ["Property", "Value"]
              and t.getColumnHeader(1) is not None and t.getColumnHeader(1).name == "Value",
              "inspector: the table's columns are 'Property' and 'Value'",
              [t.getColumnDescription(0), t.getColumnDescription(1)])
        check(find(inspector, pyatspi.ROLE_TABLE, "Input") is not None
              and find(inspector, pyatspi.ROLE_TABLE, "Output") is not None,
              "inspector: tables 'Input' and 'Output' on the other pages")
        name_box = find(inspector, pyatspi.ROLE_TEXT, "Element name")
        check(name_box is not None and name_box.queryText().getText(0, -1) == "Add1",
              "inspector: the text field 'Element name' holds Add1",
              name_box.queryText().getText(0, -1) if name_box else "no such text field")

        # Typing into param1's cell: the editor is named after the row, and
        # the cell reads the new value at once.
        value = grid.queryTable().getAccessibleAt(1, 1)
        click_at(*centre(value))
        click_at(*centre(value))
        editor = wait_for(lambda: pump_events() or (
            focused and focused[-1].getRole() == pyatspi.ROLE_TEXT and focused[-1]))
        check(editor and editor.name == "param1",
              "inspector: the focus goes to a cell editor named 'param1'",
              [(n.getRoleName(), n.name) for n in focused])
        xdotool("type", "--delay", "50", "7")
        read = wait_for(lambda: cells(grid)[1] == ["param1", "7"] and cells(grid))
        check(read and read[1] == ["param1", "7"], "inspector: after typing 7 the cell reads 7",
              cells(grid))

        # Another element, then back: the table reads whichever has the focus.
        click_at(*centre(elements["Sub"]))
        click_at(box.x + 160, box.y + 60)
        read = wait_for(lambda: cells(grid) == [["name", "Sub1"]] and cells(grid))
        check(read == [["name", "Sub1"]], "inspector: after placing Sub1 the table reads name/Sub1",
              cells(grid))
        if placed is not None:
            click_at(*centre(placed))
            expected = [["name", "Add1"], ["param1", "7"], ["param2", "2"]]
            read = wait_for(lambda: cells(grid) == expected and cells(grid))
            check(read == expected,
                  "inspector: back on Add1 the table reads name/Add1, param1/7, param2/2",
                  cells(grid))
        keyboard_walk(app, palette, design, inspector, elements, grid, focused)
    finally:
        alive = session.editor is not None and session.editor.poll() is None
        session.end()
        check(alive, "the editor was still running at the end")


def run(checks, title, doc):
    """A check's command line: PATH/TO/ombrel WORKING_FOLDER. Runs checks
    (exe, folder), reports and returns the exit code."""
    if len(sys.argv) != 3:
        print(doc.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    for tool in ("Xvfb", "openbox", "xdotool"):
        if shutil.which(tool) is None:
            print(f"FAILED  {tool} is not installed")
            return 1
    try:
        checks(os.path.abspath(sys.argv[1]), sys.argv[2])
    except Exception as error:  # report, do not hide, a broken session
        check(False, "the session ran to its end", repr(error))
    if failures:
        print(f"{title}: {len(failures)} FAILED: " + "; ".join(failures))
        return 1
    print(f"{title}: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(run(run_checks, "AT-SPI check", __doc__))
