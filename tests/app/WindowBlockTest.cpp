// Where the four windows stand for the frames different window managers draw.

#include "app/WindowBlock.h"

#include <QRect>

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace {

// The stored block: frame corners and client areas, by corner.
constexpr QPoint StoredPlace[4] = {{0, 110}, {200, 110}, {0, 200}, {200, 200}};
constexpr QSize Client[4] = {{192, 63}, {432, 63}, {192, 251}, {432, 251}};

struct FrameCase {
    const char* manager;
    QMargins frame; // left, top, right, bottom
    std::array<QPoint, 4> places;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.manager;
}

std::array<TBlockWindow, 4> Block(const std::array<QMargins, 4>& frames) {
    std::array<TBlockWindow, 4> block;
    for (int i = 0; i < 4; ++i)
        block[i] = {StoredPlace[i], Client[i], frames[i]};
    return block;
}

struct BlockPlacesTest : ::testing::TestWithParam<FrameCase> {};

TEST_P(BlockPlacesTest, WindowsMoveApartByWhatTheirFramesNeed) {
    const FrameCase& c = GetParam();
    const std::array<QPoint, 4> places = BlockPlaces(Block({c.frame, c.frame, c.frame, c.frame}));
    EXPECT_EQ(places, c.places);

    // No frame covers another, and neighbours meet or keep the stored gap.
    std::array<QRect, 4> frames;
    for (int i = 0; i < 4; ++i)
        frames[i] = QRect(places[i], Client[i].grownBy(c.frame));
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_FALSE(frames[i].intersects(frames[j])) << i << " covers " << j;
}

INSTANTIATE_TEST_SUITE_P(
    Managers, BlockPlacesTest,
    ::testing::Values(
        // The frame the stored places were made for: exactly edge to edge.
        FrameCase{"classic", {4, 23, 4, 4}, {{{0, 110}, {200, 110}, {0, 200}, {200, 200}}}},
        // Thinner frames leave the stored places as they are.
        FrameCase{"openbox", {1, 21, 1, 1}, {{{0, 110}, {200, 110}, {0, 200}, {200, 200}}}},
        FrameCase{"none", {0, 0, 0, 0}, {{{0, 110}, {200, 110}, {0, 200}, {200, 200}}}},
        // Taller titles push the lower row down, wider borders the right column over.
        FrameCase{"mutter", {0, 37, 0, 0}, {{{0, 110}, {200, 110}, {0, 210}, {200, 210}}}},
        FrameCase{"kwin", {0, 41, 0, 0}, {{{0, 110}, {200, 110}, {0, 214}, {200, 214}}}},
        FrameCase{"xfwm4", {5, 29, 5, 5}, {{{0, 110}, {202, 110}, {0, 207}, {202, 207}}}},
        FrameCase{"wide", {10, 19, 10, 4}, {{{0, 110}, {212, 110}, {0, 200}, {212, 200}}}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.manager; });

// Each column and row follows the furthest frame in it, so a window with a
// larger frame than its neighbours still covers none of them.
TEST(BlockPlaces, TheFurthestFrameOfAColumnOrRowDecides) {
    const QMargins thin(1, 21, 1, 1);
    // The inspector's frame is the widest of the left column; the palette's the tallest above.
    const std::array<QPoint, 4> places =
        BlockPlaces(Block({thin, QMargins(1, 50, 1, 1), QMargins(8, 21, 8, 1), thin}));
    EXPECT_EQ(places[bcTopLeft], QPoint(0, 110));
    EXPECT_EQ(places[bcTopRight], QPoint(208, 110));
    EXPECT_EQ(places[bcBottomLeft], QPoint(0, 224));
    EXPECT_EQ(places[bcBottomRight], QPoint(208, 224));
}

} // namespace
