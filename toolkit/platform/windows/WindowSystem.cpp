// The Windows side's start-up: every desktop session has its window system,
// and Qt's windows platform is the one to use. A platform the user chose in
// QT_QPA_PLATFORM is kept; if Qt cannot open it, its fatal error is reported
// as on Linux (app/WindowSystem.h).

#include "toolkit/platform/Platform.h"

std::string PrepareWindowSystemChoice() {
    return {};
}
