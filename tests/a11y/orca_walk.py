#!/usr/bin/python3
"""A blind user lays out a model with Orca's own keys, and hears it.

Runs inside a D-Bus session (orca.sh starts one): a virtual display with
openbox and the accessibility bus, then Orca (already listening, as on a
blind user's desktop), then the editor. The user's part is played with keys
only, sent as real key events (xdotool): openbox's Alt+Tab between windows,
Orca's flat review (KP_Subtract, KP_Home / KP_Page_Up for the line before /
after, KP_Left / KP_Right for the word before / after), its left and right
click (KP_Divide, KP_Multiply) and where-am-I (KP_Enter), and plain typing.
No accessibility action is called and no value is set from here; AT-SPI is
only read, to check where the placed elements stand.

First a short walk: the editor started in a folder whose Icons/Function.bmp
is not a picture; the user hears the error box, dismisses it with Enter and
hears the inspector as after any start. That editor is then ended and the
long walk starts the editor afresh.

Orca's speech goes to a silent server and its debug log is written a line at
a time (orca_launch.py), so that what Orca says after each step is filed
under that step. Each step names words that must be said; a step whose words
are missing fails the walk, which prints the whole transcript and exits 1.

    orca_walk.py PATH/TO/ombrel WORKING_FOLDER [LOG]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import atspi_support as c

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\{|\[| voice=|$)")
ACTIVATED = re.compile(r"EVENT MANAGER: window:activate for \[frame \| (.*?)\]")
HERE = os.path.dirname(os.path.abspath(__file__))


class Orca:
    """The installed Orca under orca_launch.py, and what it has said."""

    def __init__(self, log, prefs):
        self.log = log
        self.offset = 0
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "orca_launch.py"), log, prefs],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def size(self):
        return os.path.getsize(self.log) if os.path.exists(self.log) else 0

    def activations_since(self, offset):
        """How often Orca was told that each window was activated."""
        with open(self.log, errors="replace") as f:
            f.seek(offset)
            text = f.read()
        counts = {}
        for name in ACTIVATED.findall(text):
            counts[name] = counts.get(name, 0) + 1
        return counts

    def said_since(self, offset):
        """The utterances logged from byte offset on."""
        with open(self.log, errors="replace") as f:
            f.seek(offset)
            text = f.read()
        return [m.group(1) for m in map(SPOKEN.search, text.splitlines()) if m]

    def settle(self, quiet=1.5, limit=30.0):
        """Waits until the log has not grown for quiet seconds: Orca has
        worked through what the last key caused."""
        size, still, end = -1, 0.0, time.monotonic() + limit
        while still < quiet and time.monotonic() < end:
            time.sleep(0.25)
            now = self.size()
            still = still + 0.25 if now == size else 0.0
            size = now

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Walk:
    def __init__(self, orca):
        self.orca = orca
        self.transcript = []
        self.failed = []

    def step(self, title, keys, expect=(), once=()):
        """Sends the keys, waits for Orca, and files what it said under the
        step. expect: words that must be said; once: words said exactly once."""
        start = self.orca.size()
        for key in keys:
            press(key)
        self.orca.settle()
        said = self.orca.said_since(start)
        heard = " | ".join(said)
        missing = [w for w in expect if w not in heard]
        repeated = [w for w in once if heard.count(w) != 1]
        ok = not missing and not repeated
        self.transcript.append((title, said, ok))
        if not ok:
            self.failed.append(f"{title}: missing {missing}, not once {repeated}")
        return said

    def switch_to(self, caption):
        """Alt+Tab to the window, as a user does by ear: holding Alt for one,
        two or three Tabs until Orca names it (openbox goes back through the
        windows in the order they were last active)."""
        tries = []
        for tabs in (1, 2, 3, 1, 2, 3):
            said = self.say(["alt+Tab" + "+Tab" * (tabs - 1)])
            tries.append(f"Alt+{'Tab+' * tabs}".rstrip("+") + ": " + " | ".join(words(said)))
            if any(s.startswith(caption + " frame") for s in said):
                self.transcript.append((f"Alt+Tab to '{caption}'", tries, True))
                return True
        self.transcript.append((f"Alt+Tab to '{caption}'", tries, False))
        self.failed.append(f"Alt+Tab did not reach '{caption}'")
        return False

    def say(self, keys):
        """Sends keys and returns what Orca said, for finding one's way."""
        start = self.orca.size()
        for key in keys:
            press(key)
        self.orca.settle(quiet=0.75)
        return self.orca.said_since(start)

    def review_to(self, word):
        """Moves flat review onto the word, as a user does by ear: to the
        top line and its first word, then down line by line, then along the
        line word by word. False when the word is nowhere."""
        for key in ("KP_Home", "KP_Left"):
            for _ in range(20):
                if not words(self.say([key])):
                    break
        for _ in range(20):
            line = words(self.say(["KP_Up"]))
            if word in " ".join(line).split():
                break
            if not words(self.say(["KP_Page_Up"])):
                return False
        current = words(self.say(["KP_Begin"]))
        for _ in range(12):
            if current and current[-1].strip() == word:
                return True
            current = words(self.say(["KP_Right"]))
        return False

    def review(self, word):
        """Flat review on, afresh, and onto the word; a failed step when the
        word is not found."""
        said = self.say(["KP_Subtract"])
        if any("Leaving flat review" in s for s in said):
            self.say(["KP_Subtract"])
        found = self.review_to(word)
        if not found:
            self.transcript.append((f"flat review finds '{word}'", [], False))
            self.failed.append(f"flat review did not find '{word}'")
        return found

    def click(self, word, title, keys, **checks):
        """Flat review onto the word, then the keys: a click there."""
        if self.review(word):
            self.step(f"flat review onto '{word}', {title}", keys, **checks)

    def report(self):
        for title, said, ok in self.transcript:
            print(("ok      " if ok else "FAILED  ") + title)
            for line in said:
                print("          " + line)
        sys.stdout.flush()


def press(key):
    """One key as the user types it; "alt+Tab+Tab" holds Alt for both Tabs."""
    if key.startswith("alt+Tab"):
        tabs = key.count("Tab")
        c.xdotool("keydown", "alt", *(["key", "Tab"] * tabs), "keyup", "alt")
    elif key.startswith("type:"):
        c.xdotool("type", "--delay", "150", key[5:])
    else:
        c.xdotool("key", key)
    time.sleep(0.1)


def words(said):
    """What flat review read, without Orca's echo of the keys pressed."""
    echoes = {"dash", "slash", "star", "return", "left alt", "escape", "down"}
    return [s for s in said if s.strip() and s.strip() not in echoes]


def placed(design):
    """Name and extents of each placed element, read over AT-SPI."""
    import pyatspi

    boxes = {}
    for node in c.find_all(design, pyatspi.ROLE_IMAGE):
        b = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        boxes[node.name] = (b.x, b.y, b.x + b.width, b.y + b.height)
    return boxes


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def bad_icon_walk(walk, orca, session, folder, work):
    """The editor started where a palette picture is not one: the error box
    is heard at start-up, and once dismissed, the inspector and its table."""
    bad = os.path.join(work, "bad-icon")
    shutil.copytree(folder, bad)
    with open(os.path.join(bad, "Icons", "Function.bmp"), "w") as text:
        text.write("not a picture\n")
    start = orca.size()
    session.start_editor(bad)
    c.wait_for(lambda: "Bitmap image is not valid" in " ".join(orca.said_since(start)), 30)
    orca.settle(quiet=3.0)
    said = orca.said_since(start)
    heard = " | ".join(said)
    # The role's name depends on the at-spi2-core release: "push button" or
    # "button".
    ok = "Bitmap image is not valid." in heard and re.search(r"\bOK (push )?button", heard)
    walk.transcript.append(("bad icon: the error box at start-up", said, bool(ok)))
    if not ok:
        walk.failed.append("bad icon: the error box was not heard")
    walk.step("bad icon: Enter dismisses the box, start-up goes on", ["Return"],
              expect=["Object Inspector frame", "table"])
    session.editor.terminate()
    session.editor.wait(30)
    import pyatspi

    c.wait_for(lambda: not any(a is not None and a.name.lower() == "ombrel"
                               for a in pyatspi.Registry.getDesktop(0)), 10)
    orca.settle()


def main():
    exe, folder = os.path.abspath(sys.argv[1]), sys.argv[2]
    work = tempfile.mkdtemp(prefix="ombrel-orca-")
    log = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else os.path.join(work, "orca.log")
    session = c.Session(exe, folder, editor=False)
    orca = None
    walk = None
    try:
        os.makedirs(os.path.join(work, "prefs"), exist_ok=True)
        # As a desktop does when its user turns the screen reader on.
        c.set_screen_reader(True)
        orca = Orca(log, os.path.join(work, "prefs"))
        if not c.wait_for(lambda: "Screen reader on" in " ".join(orca.said_since(0)), 60):
            print("FAILED  Orca did not start; its log: " + log)
            return 1
        orca.settle()
        walk = Walk(orca)
        bad_icon_walk(walk, orca, session, folder, work)

        start = orca.size()
        session.start_editor()
        import pyatspi

        app = c.wait_for(lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                                       if a is not None and a.name.lower() == "ombrel"), None),
                         30)
        orca.settle(quiet=3.0)
        said = orca.said_since(start)
        first = said[0] if said else ""
        ok = app is not None and first.startswith("Object Inspector frame") and any(
            "table" in s for s in said[1:])
        walk.transcript.append(("start-up: Orca already running", said, ok))
        if not ok:
            walk.failed.append("start-up: the first thing said is not the inspector and its "
                               "table")
        activations = orca.activations_since(start)
        ok = activations.get(c.INSPECTOR) == 1 and all(n == 1 for n in activations.values())
        walk.transcript.append((f"start-up: each window activated once at most: {activations}",
                                [], ok))
        if not ok:
            walk.failed.append(f"start-up activations: {activations}")
        windows = {w.name: w for w in app if w is not None} if app else {}
        design = windows.get(c.DESIGN)

        # The palette: the sheet "Simple", then Add, with Orca's left click.
        walk.switch_to(c.PALETTE)
        walk.click("Simple", "KP_Divide", ["KP_Divide"], expect=["Simple page tab"])
        walk.click("Add", "KP_Divide", ["KP_Divide"], expect=["Add toggle button pressed"],
                   once=["pressed"])

        # The design window: three elements, each placed with a left click on
        # the place flat review offers.
        walk.switch_to(c.DESIGN)
        for n in (1, 2, 3):
            walk.click("Place", "KP_Divide", ["KP_Divide"], expect=[f"Add{n} image"],
                       once=[f"Add{n} image"])
        boxes = placed(design) if design else {}
        ok = sorted(boxes) == ["Add1", "Add2", "Add3"] and not any(
            overlap(boxes[a], boxes[b]) for a in boxes for b in boxes if a < b)
        walk.transcript.append((f"the three elements stand apart: {boxes}", [], ok))
        if not ok:
            walk.failed.append(f"placed elements: {boxes}")

        # Select Add1: Orca keeps quiet about what its user's own click
        # focuses, where-am-I tells. Then its commands.
        walk.click("Add1", "KP_Divide", ["KP_Divide"])
        walk.step("KP_Enter: where am I", ["KP_Enter"], expect=["Add1 image"])
        walk.click("Add1", "KP_Multiply: the command menu", ["KP_Multiply"],
                   expect=["menu", "Execute"])
        walk.step("Down", ["Down"], expect=["Edit"])
        walk.step("Down", ["Down"], expect=["Translate"])
        walk.step("Escape: the menu closes", ["Escape"],
                  expect=["Simulation Design", "Add1 image"])

        # The inspector: param1 of Add1 set to 42 and read back.
        walk.switch_to(c.INSPECTOR)
        walk.step("Down to param1", ["Down"], expect=["param1", "1"])
        walk.step("type 42", ["type:42"], expect=["param1 text"])
        walk.step("Enter", ["Return"], expect=["param1", "42"])
        walk.step("KP_Enter: where am I", ["KP_Enter"], expect=["param1", "42", "Value"])
    finally:
        if walk:
            walk.report()
        if orca is not None:
            orca.end()
        session.end()
    print("Orca's debug log: " + log)
    if walk is None or walk.failed:
        print("Orca walk: FAILED: " + "; ".join(walk.failed if walk else ["did not run"]))
        return 1
    print("Orca walk: every step heard as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
