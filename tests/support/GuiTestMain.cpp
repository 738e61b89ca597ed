// Entry point of every window test program: one application object on Qt's
// offscreen platform, so that no display is needed.

#include "toolkit/Application.h"
#include "toolkit/accessible/Accessible.h"
#include "toolkit/platform/Platform.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    // The offscreen platform reads its fonts with FreeType from a folder,
    // Qt's own unless told: the system's, as the windows platform has them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "\\Fonts");
#endif
    testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    // As the program's start does.
    InstallAccessibleFactory();
    InstallAssistiveFront();
    // What the installed program's name gives.
    app.SetTitle(QStringLiteral("ombrel"));
    return RUN_ALL_TESTS();
}
