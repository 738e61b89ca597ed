#pragma once
// The Linux side's choice of window system, decided before the application
// object exists: an unreachable display has to be found before Qt aborts on
// it.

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
