"""What the AT-SPI clients share: a session with the editor on a virtual X
display and the accessibility bus (Session), reading the tree as an assistive
tool does, real pointer and key events (xdotool), and the reporting of
checks (check, run).

Each client runs with its own command line, PATH/TO/ombrel WORKING_FOLDER,
inside a D-Bus session (run.sh starts one).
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
