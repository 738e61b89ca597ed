"""The keyboard walk of the AT-SPI check: placing, choosing and editing with
actions and keys only, with a screen reader running and without one."""

import time

from atspi_support import (act, actions, cells, centre, check, click_at, find, find_all, has,
                           pump_events, set_screen_reader, wait_for, xdotool)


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
