#pragma once
// Which window system the editor runs on, decided before the application
// object exists: Qt ends the process with an abort when its platform cannot
// be opened, so an unreachable display has to be found first.

#include <functional>
#include <string>

struct WindowSystemChoice {
    // Given to Qt as QT_QPA_PLATFORM when not empty; otherwise Qt chooses.
    std::string platform;
    // Why start-up cannot go on, and what to do: one line. Empty when it can.
    std::string failure;
};

// Reads one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;
// Whether an X connection to the display of that name can be opened.
using XDisplayProbe = std::function<bool(const std::string& display)>;

// Decided by the environment alone: the command line never reaches Qt. A
// platform the user chose in QT_QPA_PLATFORM is kept. Otherwise an X display
// that can be opened is used even in a Wayland session, since only X lets the
// windows stand at their stored positions; without one, a Wayland display is
// left to Qt.
WindowSystemChoice ChooseWindowSystem(const EnvironmentLookup& environment,
                                      const XDisplayProbe& canOpenXDisplay);

bool CanOpenXDisplay(const std::string& display);

// Applies the choice for this process. On failure prints the line, prefixed
// with the program's name (from argv0), on stderr and returns false: the
// caller exits with code 1.
bool PrepareWindowSystem(const char* argv0);

// While it lives, a fatal error of Qt (its platform could not be opened after
// all) ends the process with one line and exit code 1 instead of an abort
// with a core dump. Made just before the application object, ended after it.
class WindowSystemFailureReport {
public:
    explicit WindowSystemFailureReport(const char* argv0);
    ~WindowSystemFailureReport();
    WindowSystemFailureReport(const WindowSystemFailureReport&) = delete;
    WindowSystemFailureReport& operator=(const WindowSystemFailureReport&) = delete;
};
