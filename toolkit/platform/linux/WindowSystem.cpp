/*
 * Settles which Qt platform to start with and words the failure when no display is usable. The
 * decision itself touches neither the environment nor a server: both come in as callables.
 * PrepareWindowSystemChoice passes the real ones and exports the result, so it must run before Qt
 * reads the variable.
 */
#include "toolkit/platform/linux/WindowSystem.h"
#include "toolkit/platform/Platform.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

bool IsSet(const char* value) {
    // An empty variable counts as unset.
    return value && *value;
}

const char* const HowToProceed =
    "start it from a desktop session or over \"ssh -X\", or set DISPLAY to a running X server";

std::string NoXDisplay(const char* display) {
    if (!IsSet(display))
        return std::string("cannot start: no X display is set (DISPLAY is not set); ") +
               HowToProceed;
    return std::string("cannot start: the X display \"") + display + "\" could not be opened; " +
           HowToProceed;
}

// "xcb", "xcb:option=value" and "wayland;xcb" name the X platform first.
bool NamesXFirst(const std::string& platform) {
    // Without a separator the count is npos, so the whole string is compared. "xcb:a=b" is cut to
    // "xcb" and matches; "wayland;xcb" is cut to "wayland" and does not.
    return platform.compare(0, platform.find_first_of(":;"), "xcb") == 0;
}

} // namespace

WindowSystemChoice ChooseWindowSystem(const EnvironmentLookup& environment,
                                      const XDisplayProbe& canOpenXDisplay) {
    const char* display = environment("DISPLAY");
    if (const char* chosen = environment("QT_QPA_PLATFORM"); IsSet(chosen)) {
        // Kept as it is; only an X display that cannot be opened is told in
        // our words rather than by Qt's abort.
        if (NamesXFirst(chosen) && (!IsSet(display) || !canOpenXDisplay(display)))
            return {{}, NoXDisplay(display)};
        return {};
    }
    if (IsSet(display) && canOpenXDisplay(display))
        return {"xcb", {}};
    if (IsSet(environment("WAYLAND_DISPLAY")))
        return {};
    return {{}, NoXDisplay(display)};
}

bool CanOpenXDisplay(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    // Needed after a failed connect too: xcb_connect returns an error object, never null.
    xcb_disconnect(connection);
    return opened;
}

std::string PrepareWindowSystemChoice() {
    const WindowSystemChoice choice =
        ChooseWindowSystem([](const char* name) { return std::getenv(name); }, CanOpenXDisplay);
    // Overwriting replaces a variable set but empty.
    if (choice.failure.empty() && !choice.platform.empty())
        setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
    return choice.failure;
}
