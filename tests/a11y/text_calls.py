"""Text calls an assistive tool makes on the editor's fields, for the random
AT-SPI client: a long value's ranges measured in time and within the field,
characters outside the Basic Multilingual Plane read and edited whole at
every offset kind, and texts that start with U+FEFF edited in as sent."""

import time

import atspi_support as c

ATSPI = "org.a11y.atspi."
TEXT = ATSPI + "Text"
EDITABLE = ATSPI + "EditableText"


def timed(editor, path, interface, member, signature, args):
    """The answer, or None for an error, and the seconds it took."""
    started = time.monotonic()
    outcome, answer = editor.call(path, interface, member, signature, args)
    return (answer if outcome == "ok" else None), time.monotonic() - started


def long_values_in_time(editor, field, name_field):
    """A long value's ranges are measured at once: a magnifier or braille
    display that asks for the extents of what it shows must not freeze the
    editor. Each lies within its field."""
    for path, length, ranges in ((field.path, 200000, ((0, 10000), (0, 1000), (0, -1),
                                                       (150000, 200000))),
                                 (name_field, 30000, ((0, 20000), (0, -1)))):
        before = editor.get(path, "Text", "GetText", "ii", (0, -1), default="")
        done, _ = timed(editor, path, EDITABLE, "SetTextContents", "s", ("7" * length,))
        count = editor.prop(path, "Text", "CharacterCount")
        c.check(done and count == length, f"a value of {length} characters set", (done, count))
        x, y, w, h = editor.get(path, "Component", "GetExtents", "u", (0,), default=(0, 0, 0, 0))
        for start, end in ranges:
            box, seconds = timed(editor, path, TEXT, "GetRangeExtents", "iiu", (start, end, 0))
            inside = box is not None and x <= box[0] and box[0] + box[2] <= x + w and box[3] > 0
            c.check(seconds < 1.0 and inside,
                    f"GetRangeExtents({start}, {end}) of {length} characters: within the field, "
                    f"in {seconds:.2f} s", (box, (x, y, w, h)))
        editor.call(path, EDITABLE, "SetTextContents", "s", (before,))


def characters_outside_the_plane(editor, field, grid):
    """Offsets count characters: one outside the Basic Multilingual Plane is
    read whole at every offset, and an edit at any offset keeps it whole, in
    the editor and in the value written through to the cell."""
    wrong = []
    for text in ("a\U0001F600b", "\U0001F600", "\U0001F600\U0001F600x", "\u00e9\U00010348\U0001F600"):
        path = field.path
        editor.call(path, EDITABLE, "SetTextContents", "s", (text,))
        if editor.prop(path, "Text", "CharacterCount") != len(text):
            wrong.append(f"{text!r}: {editor.prop(path, 'Text', 'CharacterCount')} characters")
        for i, char in enumerate(text):
            reads = (editor.get(path, "Text", "GetText", "ii", (i, i + 1)),
                     editor.get(path, "Text", "GetCharacterAtOffset", "i", (i,)),
                     tuple(editor.get(path, "Text", "GetTextAtOffset", "iu", (i, 0), default=())))
            if reads != (char, ord(char), (char, i, i + 1)):
                wrong.append(f"{text!r} at {i}: {reads}")
            editor.call(path, TEXT, "SetSelection", "iii", (0, i, i + 1))
            if tuple(editor.get(path, "Text", "GetSelection", "i", (0,), default=())) != (i, i + 1):
                wrong.append(f"{text!r}: selection {i}..{i + 1}")
            editor.call(path, TEXT, "SetCaretOffset", "i", (i,))
            if editor.prop(path, "Text", "CaretOffset") != i:
                wrong.append(f"{text!r}: caret at {i}")
            x, y, w, h = editor.get(path, "Text", "GetCharacterExtents", "iu", (i, 0),
                                    default=(0, 0, 0, 0))
            at = editor.get(path, "Text", "GetOffsetAtPoint", "iiu", (x + w // 2, y + h // 2, 0))
            if w <= 0 or at != i:
                wrong.append(f"{text!r}: extents of {i} {(x, y, w, h)}, offset there {at}")
        for i in range(len(text) + 1):
            inserted = text[:i] + "\U0001F600" + text[i:]
            editor.call(path, EDITABLE, "InsertText", "isi", (i, "\U0001F600", 4))
            got = editor.get(path, "Text", "GetText", "ii", (0, -1))
            cell = c.wait_for(lambda: c.cells(grid)[1][1] == inserted and inserted, 3)
            editor.call(path, EDITABLE, "DeleteText", "ii", (i, i + 1))
            after = editor.get(path, "Text", "GetText", "ii", (0, -1))
            if (got, cell, after) != (inserted, inserted, text):
                wrong.append(f"{text!r}: insert at {i} {got!r}, cell {cell!r}, deleted {after!r}")
    editor.call(field.path, EDITABLE, "SetTextContents", "s", ("777",))
    c.check(not wrong, "characters outside the Basic Multilingual Plane: one offset each, read "
            "and edited whole at every offset, the cell holding the same", wrong[:5])


def leading_mark_kept(editor, field, grid, name_field):
    """A text that starts with U+FEFF (a zero-width no-break space) is edited
    in as sent, that character included, on the inspector's editor (and so in
    the cell) and on the name field: the editor never reports as made an edit
    that lost it."""
    # Qt decodes a received string without a leading U+FEFF; the editor reads
    # it as sent where Qt keeps the message received (Qt 6.4, not 6.8).
    version = str(editor.prop("/org/a11y/atspi/accessible/root", "Application", "Version", ""))
    if tuple(int(part) for part in version.split(".")[:2] if part.isdigit()) > (6, 4):
        print(f"skipped texts that start with U+FEFF: Qt {version} keeps no received message")
        return
    mark = "\ufeff"
    edits = (("SetTextContents", "s", (mark + "abc",), mark + "abc"),
             ("InsertText", "isi", (0, mark + "x", -1), mark + "x" + mark + "abc"),
             ("SetTextContents", "s", ("abc",), "abc"),
             ("InsertText", "isi", (0, mark, 3), mark + "abc"),
             ("SetTextContents", "s", (mark,), mark))
    wrong = []
    for path in (field.path, name_field):
        before = editor.get(path, "Text", "GetText", "ii", (0, -1), default="")
        for member, signature, args, text in edits:
            outcome, done = editor.call(path, EDITABLE, member, signature, args)
            got = editor.get(path, "Text", "GetText", "ii", (0, -1))
            cell = text
            if path == field.path:
                cell = c.wait_for(lambda: c.cells(grid)[1][1] == text and text, 3) or \
                    c.cells(grid)[1][1]
            if (outcome, bool(done), got, cell) != ("ok", True, text, text):
                wrong.append(f"{member}{args!r}: {outcome} {done!r}, text {got!r}, cell {cell!r}")
        editor.call(path, EDITABLE, "SetTextContents", "s", (before,))
    c.check(not wrong, "texts that start with U+FEFF: edited in as sent, that character "
            "included, in the editor, its cell and the name field", wrong[:5])
