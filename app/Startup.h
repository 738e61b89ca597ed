#pragma once
// The editor's start-up sequence and the end of its run, callable from main
// and from tests alike.

class TApplication;

// Creates the four windows in their fixed order and shows them; the inspector
// ends up active. A failure outside a window's creation handler passes on.
void StartUp(TApplication& app);

// Runs the whole editor: start-up, the message loop until the control window
// is closed, then destroys the windows, the last created first. Returns the
// process's exit code: 0 after a normal run, 1 when start-up failed.
int RunEditor(TApplication& app, void (*startUp)(TApplication&) = StartUp);
