#pragma once
// Whether the user runs a screen reader. The accessibility bus being on says
// nothing of that: an on-screen keyboard or a magnifier turns it on as well.
// The desktop says so on the session bus, in the accessibility bus
// launcher's ScreenReaderEnabled (org.a11y.Status at /org/a11y/bus).

// From now on follows what the desktop says, for ScreenReaderRunning
// (describe/Describe.h). Once per process is enough.
void WatchScreenReader();
