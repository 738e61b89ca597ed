#!/usr/bin/python3
"""What Orca says while a user lays out a model without the mouse.

Runs inside a D-Bus session (orca.sh starts one): starts the editor as
atspi_check.py does, then Orca with a debug log, walks the editor through the
accessibility interface (actions) and the keyboard (xdotool), and prints the
lines Orca logged as SPEECH OUTPUT after each step.

    orca_walk.py PATH/TO/ombrel WORKING_FOLDER [LOG]
"""

import os
import subprocess
import sys
import time

import atspi_check as c


def speech(log, start):
    """The SPEECH OUTPUT lines logged since byte offset start, and the new end."""
    with open(log, errors="replace") as f:
        f.seek(start)
        text = f.read()
        end = f.tell()
    lines = [line.split("SPEECH OUTPUT: ", 1)[1].strip() for line in text.splitlines()
             if "SPEECH OUTPUT: " in line]
    return lines, end


def act(node, name):
    if name not in c.actions(node):
        raise RuntimeError(f"{node.name} offers no action '{name}'")
    return c.act(node, name)


def start_orca(log):
    """Orca, under a process name of its own.

    "orca --replace" ends every other process of the user named orca, so
    this one renames itself: a screen reader of someone else's on the same
    machine neither ends it nor is ended by it.
    """
    with open(subprocess.run(["which", "orca"], capture_output=True, text=True,
                             check=True).stdout.strip()) as launcher:
        code = launcher.read().replace("setProcessName('orca')", "setProcessName('ombrel-sr')")
    script = os.path.join(os.path.dirname(log), "ombrel-sr.py")
    with open(script, "w") as out:
        out.write(code)
    return subprocess.Popen(["/usr/bin/python3", script, "--replace", "--disable=speech",
                             "--debug-file=" + log],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    exe, folder = os.path.abspath(sys.argv[1]), sys.argv[2]
    log = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else "orca-debug.log")
    session = c.Session(exe, folder)
    orca = None
    try:
        import pyatspi
        from gi.repository import Atspi

        app = c.wait_for(lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                                       if a is not None and a.name.lower() == "ombrel"), None), 20)
        Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
        windows = {w.name: w for w in c.wait_for(
            lambda: len(list(app)) >= 4 and [w for w in app if w is not None], 10)}
        palette, design, inspector = (windows[n] for n in (c.PALETTE, c.DESIGN, c.INSPECTOR))

        orca = start_orca(log)
        c.wait_for(lambda: os.path.exists(log) and "SPEECH OUTPUT" in open(log).read(), 30)
        time.sleep(3)
        offset = 0

        def step(title, do):
            nonlocal offset
            do()
            # Orca works through the events at its own pace: the step is
            # heard once its log has been quiet for a while.
            size, quiet, end = -1, 0.0, time.monotonic() + 15
            while quiet < 2.0 and time.monotonic() < end:
                time.sleep(0.25)
                now = os.path.getsize(log)
                quiet = quiet + 0.25 if now == size else 0.0
                size = now
            lines, offset = speech(log, offset)
            print(f"== {title}")
            for line in lines:
                print("   " + line)
            sys.stdout.flush()

        def window_id(caption):
            out = subprocess.run(["xdotool", "search", "--name", "^" + caption + "$"],
                                 capture_output=True, text=True).stdout.split()
            return out[0]

        step("start-up", lambda: None)
        step("activate the palette",
             lambda: c.xdotool("windowactivate", "--sync", window_id(c.PALETTE)))
        add = c.wait_for(lambda: c.find(palette, name="Add"))
        step("choose Add by its action", lambda: act(add, "Press"))
        surface = c.wait_for(lambda: next(n for n in c.descendants(design)
                                          if "Place element" in c.actions(n)))
        step("place an element with 'Place element'", lambda: act(surface, "Place element"))
        step("place another with 'Place element'", lambda: act(surface, "Place element"))
        add1 = c.wait_for(lambda: c.find(design, name="Add1"))
        step("select Add1 with 'Select'", lambda: act(add1, "Select"))
        step("activate the inspector",
             lambda: c.xdotool("windowactivate", "--sync", window_id(c.INSPECTOR)))
        step("Down to param1", lambda: c.xdotool("key", "Down"))
        step("type 42", lambda: c.xdotool("type", "--delay", "150", "42"))
        step("press Enter", lambda: c.xdotool("key", "Return"))
        step("open the cell again with F2", lambda: c.xdotool("key", "F2"))
        step("press Enter", lambda: c.xdotool("key", "Return"))
        step("(nothing more)", lambda: None)
    finally:
        if orca is not None:
            print(f"(screen reader still running: {orca.poll() is None})")
            orca.terminate()
            try:
                orca.wait(5)
            except subprocess.TimeoutExpired:
                orca.kill()
        session.end()


if __name__ == "__main__":
    main()
