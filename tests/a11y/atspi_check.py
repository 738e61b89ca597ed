#!/usr/bin/python3
"""What a screen reader learns of the editor, read over AT-SPI with pyatspi.

Runs inside a D-Bus session (run.sh starts one): starts a virtual X display
with openbox, the accessibility bus and the editor with Qt's AT-SPI bridge on,
then walks the editor's accessible tree as an assistive tool would, places an
element with real pointer events (xdotool) and types into the inspector.
Prints one line per check and exits 1 when any failed.

    atspi_check.py PATH/TO/ombrel WORKING_FOLDER
"""

import sys

from atspi_keyboard import keyboard_walk
from atspi_support import (CONTROL, DESIGN, INSPECTOR, PALETTE, Session, at_point, cells, centre,
                           check, click_at, find, find_all, focus_log, has, press, pump_events,
                           run, wait_for, xdotool)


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


if __name__ == "__main__":
    sys.exit(run(run_checks, "AT-SPI check", __doc__))
