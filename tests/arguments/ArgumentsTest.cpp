// The editor takes no arguments. This program starts its one application
// object with a command line full of the options Qt reads for itself (a
// mirrored layout, another platform, the first window's title, geometry and
// icon, a style sheet, a restored session) and checks that none of them
// reached Qt: the four windows are the stored ones.

#include "app/CtrlForm.h"
#include "app/Startup.h"
#include "design/DsgnForm.h"
#include "inspector/InspForm.h"
#include "palette/PalForm.h"
#include "support/StoredWindows.h"
#include "toolkit/Application.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const ProgramPath = "/usr/local/bin/ombrel";

// Each would change what the user sees if Qt read it.
const char* const QtOptions[] = {
    "-reverse",                            // every window mirrored
    "-qwindowgeometry", "300x120+500+500", // the first window's place and size
    "-qwindowtitle",    "Foo",             // the first window's title
    "-qwindowicon",     "/nonexistent/icon.png",
    "-platform",        "minimal", // no window on the screen
    "-stylesheet",      "/nonexistent/ombrel.qss",
    "-session",         "ombrel_1", // a restored session
    "--style",          "fusion",
    "-display",         ":77", // read by Qt's X platform
    "stray argument",
};

TEST(CommandLine, QtIsGivenTheProgramNameAlone) {
    EXPECT_EQ(QCoreApplication::arguments().join(u'|').toStdString(), ProgramPath);
    // The title still comes from the program's name.
    EXPECT_EQ(Application->Title(), "ombrel");
}

TEST(CommandLine, QtOptionsChangeNothing) {
    // The platform comes from the environment (offscreen in the tests).
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_FALSE(qApp->isSessionRestored());

    StartUp(*Application);
    const std::vector<StoredWindow> windows = StoredWindows();
    for (const auto& w : windows)
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.form));
    // Geometry from the window system arrives as events.
    QTest::qWait(50);
    for (const auto& w : windows) {
        SCOPED_TRACE(w.caption);
        // What the window manager shows is the native window's title.
        EXPECT_EQ(w.form->windowHandle()->title().toStdString(), w.caption);
        EXPECT_EQ(w.form->windowTitle().toStdString(), w.caption);
        EXPECT_EQ(w.form->pos(), w.place);
        EXPECT_EQ(w.form->size(), w.client);
        EXPECT_FALSE(w.form->isRightToLeft());
    }
    Application->DestroyForms();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    // The editor's command line, not this program's.
    std::vector<std::string> storage{ProgramPath};
    storage.insert(storage.end(), std::begin(QtOptions), std::end(QtOptions));
    std::vector<char*> commandLine;
    for (std::string& argument : storage)
        commandLine.push_back(argument.data());
    commandLine.push_back(nullptr);
    int count = static_cast<int>(storage.size());
    TApplication app(count, commandLine.data());
    return RUN_ALL_TESTS();
}
