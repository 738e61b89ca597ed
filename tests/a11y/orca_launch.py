#!/usr/bin/python3
"""Starts the installed Orca for the walk, apart from any other Orca.

    orca_launch.py LOG PREFS_FOLDER

Unlike /usr/bin/orca it neither looks for nor ends other screen readers:
it runs under a process name of its own, on whatever accessibility bus its
environment names (the walk's private D-Bus session). Speech stays on but
goes to a silent server, and the debug log is written a line at a time, so
that each utterance can be filed under the key that caused it.
"""

import os
import sys


def set_process_name(name):
    try:
        from ctypes import byref, cdll, create_string_buffer

        libc = cdll.LoadLibrary("libc.so.6")
        buffer = create_string_buffer(len(name) + 1)
        buffer.value = name.encode()
        libc.prctl(15, byref(buffer), 0, 0, 0)  # PR_SET_NAME
    except Exception:
        pass


def main():
    log, prefs = sys.argv[1], sys.argv[2]
    set_process_name("ombrel-orca")
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

    from orca import debug

    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w", buffering=1)

    from orca import orca

    manager = orca.getSettingsManager()
    manager.activate(prefs, {"enableSpeech": True,
                             "speechServerFactory": "orca_silent_speech",
                             "speechServerInfo": None})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
