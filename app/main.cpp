#include "app/Startup.h"
#include "app/WindowSystem.h"
#include "toolkit/Application.h"
#include "toolkit/accessible/Accessible.h"
#include "toolkit/platform/Platform.h"

#include <memory>

// The editor takes no arguments: only the program's name is used (for the
// title and in messages); everything else on the command line is ignored.
int main(int argc, char** argv) {
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    if (!PrepareWindowSystem(argv0))
        return 1;
    std::unique_ptr<TApplication> app;
    {
        const WindowSystemFailureReport report(argv0);
        app = std::make_unique<TApplication>(argc, argv);
    }
    // Before any window is made: Qt makes a widget's interface once.
    InstallAccessibleFactory();
    InstallAssistiveFront();
    return RunEditor(*app);
}
