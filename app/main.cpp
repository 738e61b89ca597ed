#include "app/Startup.h"
#include "app/WindowSystem.h"
#include "toolkit/Application.h"

#include <memory>

int main(int argc, char** argv) {
    if (!PrepareWindowSystem(argc, argv))
        return 1;
    std::unique_ptr<TApplication> app;
    {
        const WindowSystemFailureReport report(argc > 0 ? argv[0] : nullptr);
        app = std::make_unique<TApplication>(argc, argv);
    }
    return RunEditor(*app);
}
