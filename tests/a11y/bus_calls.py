"""The editor as any program on the accessibility bus reaches it, for the
random AT-SPI client: the members a tool may call with what their arguments
count, the calls made straight over D-Bus, and how each answer is judged
(Run)."""

import subprocess

LIMIT = 5.0  # seconds for one answer, also under AddressSanitizer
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
