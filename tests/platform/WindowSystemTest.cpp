// Which window system the editor asks Qt for, from the environment and from
// whether the X display can be opened.

#include "toolkit/platform/linux/WindowSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace {

struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    bool xOpens;
    const char* platform; // what Qt is given; "" lets Qt choose
    const char* failure;  // a part of the failure line; null when start-up goes on
};

const Case Cases[] = {
    {"XSessionUsesX", {{"DISPLAY", ":0"}}, true, "xcb", nullptr},
    {"WaylandSessionWithXWaylandUsesX",
     {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}},
     true,
     "xcb",
     nullptr},
    {"WaylandWithoutDisplayLeftToQt", {{"WAYLAND_DISPLAY", "wayland-0"}}, false, "", nullptr},
    {"WaylandWithDeadXDisplayLeftToQt",
     {{"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wayland-0"}},
     false,
     "",
     nullptr},
    {"UserPlatformWins",
     {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}},
     true,
     "",
     nullptr},
    {"OffscreenNeedsNoDisplay", {{"QT_QPA_PLATFORM", "offscreen"}}, false, "", nullptr},
    {"EmptyPlatformIsNotAChoice",
     {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":0"}},
     true,
     "xcb",
     nullptr},
    {"NothingSet", {}, false, "", "no X display is set (DISPLAY is not set)"},
    {"EmptyDisplay", {{"DISPLAY", ""}}, false, "", "no X display is set"},
    {"DisplayPointingNowhere",
     {{"DISPLAY", ":99"}},
     false,
     "",
     "the X display \":99\" could not be opened"},
    {"UserChoseXWithoutDisplay", {{"QT_QPA_PLATFORM", "xcb"}}, false, "", "no X display is set"},
    {"UserChoseXWithOptionsDisplayNowhere",
     {{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", "remote:3"}},
     false,
     "",
     "the X display \"remote:3\" could not be opened"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

struct WindowSystemTest : ::testing::TestWithParam<Case> {};

TEST_P(WindowSystemTest, Choice) {
    const Case& c = GetParam();
    std::string probed;
    const WindowSystemChoice choice = ChooseWindowSystem(
        [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        },
        [&](const std::string& display) {
            probed = display;
            return c.xOpens;
        });
    EXPECT_EQ(choice.platform, c.platform);
    if (!c.failure) {
        EXPECT_EQ(choice.failure, "");
        return;
    }
    EXPECT_NE(choice.failure.find(c.failure), std::string::npos) << choice.failure;
    // One line that says what to do.
    EXPECT_EQ(choice.failure.find('\n'), std::string::npos);
    EXPECT_NE(choice.failure.find("set DISPLAY"), std::string::npos) << choice.failure;
}

INSTANTIATE_TEST_SUITE_P(Environments, WindowSystemTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The probe really opens an X connection: a display number no server has fails.
TEST(WindowSystemProbe, DisplayWithoutServerCannotBeOpened) {
    EXPECT_FALSE(CanOpenXDisplay(":9876"));
    EXPECT_FALSE(CanOpenXDisplay("not a display"));
}

} // namespace
