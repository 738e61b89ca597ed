#!/usr/bin/python3
"""Calls from the instant the editor appears on the accessibility bus.

A screen reader already running calls an application as soon as its
connection appears on the bus, before the application has shown anything.
Runs inside a D-Bus session (run.sh starts one): starts Xvfb, openbox and
the accessibility bus, watches the bus for new connections, then starts the
editor STARTS times (EARLY_CALLS_STARTS, 6 unless set). The moment the
editor's connection appears, and for the next seconds, it sends bursts of
calls without waiting for answers: to the application and to the objects
the editor's first ids name, with arguments in range and far out of it
(children, table cells, text offsets, actions). Fails on an editor crash,
on a call not answered within LIMIT seconds, and when a toggle button is
ever called a push button: that answer comes from Qt's bridge alone, never
past the toolkit's checks. When the editor runs under AddressSanitizer,
what its sanitizers report fails the check too.

    early_calls.py PATH/TO/ombrel WORKING_FOLDER
"""

import os
import sys
import time

import atspi_support as c

LIMIT = float(os.environ.get("EARLY_CALLS_LIMIT", 2.0))  # seconds for one answer
STARTS = int(os.environ.get("EARLY_CALLS_STARTS", 6))
BURST_SECONDS = 3.0
BURST_EVERY = 0.1  # seconds
OUTSTANDING = 300  # calls sent and not yet answered before the next burst
ATSPI = "org.a11y.atspi."
ROOT = "/org/a11y/atspi/accessible/root"
OBJECTS = "/org/a11y/atspi/accessible/"
# Qt numbers its accessible objects from 2^31 on, in the order it meets them.
FIRST_ID = 2 ** 31
IDS = 400
IDS_A_BURST = 20
INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1
ROLE_PUSH_BUTTON, ROLE_TOGGLE_BUTTON = 43, 62
NO_ANSWER = ("org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.Timeout",
             "org.freedesktop.DBus.Error.Disconnected")

# (interface, member, signature, arguments): in range and far out of it.
CALLS = [
    ("Accessible", "GetRole", "", ()),
    ("Accessible", "GetState", "", ()),
    ("Accessible", "GetChildren", "", ()),
    ("Accessible", "GetChildAtIndex", "i", (0,)),
    ("Accessible", "GetChildAtIndex", "i", (-1,)),
    ("Accessible", "GetChildAtIndex", "i", (INT_MAX,)),
    ("Table", "GetAccessibleAt", "ii", (-1, -1)),
    ("Table", "GetAccessibleAt", "ii", (INT_MAX, 1)),
    ("Table", "GetRowHeader", "i", (INT_MIN,)),
    ("Table", "GetRowColumnExtentsAtIndex", "i", (INT_MAX,)),
    ("Text", "GetText", "ii", (-5, INT_MAX)),
    ("Text", "GetTextAtOffset", "iu", (INT_MAX, 3)),
    ("Text", "GetCharacterExtents", "iu", (INT_MIN, 0)),
    ("Text", "GetAttributeRun", "ib", (INT_MAX, True)),
    ("Action", "GetName", "i", (INT_MAX,)),
    ("Action", "DoAction", "i", (-1,)),
]


class Watch:
    """The accessibility bus, as a screen reader that is already running
    sees it: every new connection, and the answers to calls sent to it."""

    def __init__(self):
        from gi.repository import Gio, GLib

        self.Gio, self.GLib = Gio, GLib
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                    "GetAddress", None, GLib.VariantType("(s)"),
                                    Gio.DBusCallFlags.NONE, 5000).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.appeared = []
        self.bus.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus",
                                  "NameOwnerChanged", "/org/freedesktop/DBus", None,
                                  Gio.DBusSignalFlags.NONE, self.name_changed)
        self.sent = self.answered = 0
        self.slow = []  # (seconds, call) answered late or not at all
        self.roles = {ROLE_PUSH_BUTTON: set(), ROLE_TOGGLE_BUTTON: set()}  # paths
        self.errors = {}
        self.first_answer = None

    def name_changed(self, _bus, _sender, _path, _interface, _signal, args):
        name, old, new = args.unpack()
        if name.startswith(":") and not old and new:
            self.appeared.append(name)

    def pump(self):
        context = self.GLib.MainContext.default()
        while context.iteration(False):
            pass

    def send(self, name, path, interface, member, signature, args):
        GLib = self.GLib
        parameters = GLib.Variant("(" + signature + ")", args) if signature else None
        sent = time.monotonic()
        what = f"{interface}.{member}{args} on {path.rsplit('/', 1)[-1]}"

        def done(bus, result):
            seconds = time.monotonic() - sent
            self.answered += 1
            try:
                answer = bus.call_finish(result).unpack()
            except GLib.Error as error:
                remote = self.Gio.DBusError.get_remote_error(error) or str(error)
                self.errors[remote] = self.errors.get(remote, 0) + 1
                if remote in NO_ANSWER or seconds > LIMIT:
                    self.slow.append((round(seconds, 2), what + ": " + remote))
                return
            if seconds > LIMIT:
                self.slow.append((round(seconds, 2), what))
            if self.first_answer is None:
                self.first_answer = time.monotonic()
            if member == "GetRole" and answer[0] in self.roles:
                self.roles[answer[0]].add(path)

        self.sent += 1
        self.bus.call(name, path, ATSPI + interface, member, parameters, None,
                      self.Gio.DBusCallFlags.NONE, int(LIMIT * 1000) + 3000, None, done)

    def push_buttons(self):
        """Toggle buttons that were called push buttons at some moment: the
        bridge's own answer, not the toolkit's."""
        return self.roles[ROLE_TOGGLE_BUTTON] & self.roles[ROLE_PUSH_BUTTON]


def burst(watch, name, number):
    """Every object's role, and a turn of calls on some of them."""
    for i in range(IDS):
        watch.send(name, OBJECTS + str(FIRST_ID + i), "Accessible", "GetRole", "", ())
    first = number * IDS_A_BURST % IDS
    ids = [FIRST_ID + (first + i) % IDS for i in range(IDS_A_BURST)]
    for path in [ROOT] + [OBJECTS + str(i) for i in ids]:
        for interface, member, signature, args in CALLS:
            watch.send(name, path, interface, member, signature, args)


def run_checks(exe, folder):
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                "lsan-atspi.supp")
    os.environ.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.abspath(suppressions))
    session = c.Session(exe, folder, editor=False)
    try:
        watch = Watch()
        for start in range(1, STARTS + 1):
            watch.pump()
            watch.appeared.clear()
            session.start_editor()
            begun = time.monotonic()
            name = None
            while name is None and time.monotonic() - begun < 30:
                watch.pump()
                name = watch.appeared[0] if watch.appeared else None
                if name is None:
                    time.sleep(0.001)
            if not c.check(name is not None, f"start {start}: the editor appears on the bus",
                           session.editor_output()):
                return
            # From the instant it appears, bursts without waiting for answers.
            first, number = time.monotonic(), 0
            while time.monotonic() - first < BURST_SECONDS and session.editor.poll() is None:
                burst(watch, name, number)
                number += 1
                # As fast as answers come for the first second, then in turns.
                until = first + number * BURST_EVERY if time.monotonic() - first > 1 else 0
                while (time.monotonic() < until or watch.sent - watch.answered > OUTSTANDING) \
                        and session.editor.poll() is None:
                    watch.pump()
                    time.sleep(0.002)
            end = time.monotonic() + LIMIT + 4
            while watch.answered < watch.sent and time.monotonic() < end:
                watch.pump()
                time.sleep(0.01)
            alive = session.editor.poll() is None
            c.check(alive, f"start {start}: the editor lived through {watch.sent} calls sent "
                    f"from the instant it appeared", f"exit status {session.editor.poll()}")
            c.check(watch.answered == watch.sent and not watch.slow,
                    f"start {start}: each call answered within {LIMIT} s",
                    f"{watch.sent - watch.answered} unanswered; late: {sorted(watch.slow)[-5:]}")
            c.check(watch.roles[ROLE_TOGGLE_BUTTON] and not watch.push_buttons(),
                    f"start {start}: no toggle button ever answered as a push button, the "
                    "bridge's own answer", f"{len(watch.roles[ROLE_TOGGLE_BUTTON])} toggle "
                    f"buttons, {sorted(watch.push_buttons())[:5]} also push buttons")
            print(f"        first answer {watch.first_answer - first if watch.first_answer else None}"
                  f" s after the editor appeared; errors answered: {watch.errors}", flush=True)
            watch.sent = watch.answered = 0
            watch.first_answer = None
            watch.slow, watch.errors = [], {}
            watch.roles = {ROLE_PUSH_BUTTON: set(), ROLE_TOGGLE_BUTTON: set()}
            if alive:
                session.editor.terminate()
                session.editor.wait(30)
            if not alive:
                return
    finally:
        output = session.editor_output() if session.editor is not None else ""
        session.end()
        c.check_no_sanitizer_report(output)


if __name__ == "__main__":
    sys.exit(c.run(run_checks, "Early calls", __doc__))
