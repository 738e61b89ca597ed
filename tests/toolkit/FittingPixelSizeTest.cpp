// The search for the largest font size at which text fits: every size tried
// loads a font engine at start-up, so it starts at the guess and steps from
// there, never above the size in use nor below 6 pixels.

#include "toolkit/Fonts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct SearchCase {
    const char* name;
    int pixels;
    int guess;
    int largestFitting; // text fits at this size and below
    int found;
    std::vector<int> tried;
};

void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << c.name;
}

struct FittingPixelSizeTest : ::testing::TestWithParam<SearchCase> {};

TEST_P(FittingPixelSizeTest, FindsTheLargestFittingSizeTryingFew) {
    const SearchCase& c = GetParam();
    std::vector<int> tried;
    const int found = FittingPixelSize(c.pixels, c.guess, [&](int size) {
        tried.push_back(size);
        return size <= c.largestFitting;
    });
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(tried, c.tried);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FittingPixelSizeTest,
    ::testing::Values(SearchCase{"SizeInUseFits", 12, 13, 12, 12, {12}},
                      SearchCase{"GuessTooSmall", 12, 8, 9, 9, {8, 9, 10}},
                      SearchCase{"GuessTooLarge", 12, 9, 8, 8, {9, 8}},
                      SearchCase{"GuessRight", 12, 8, 8, 8, {8, 9}},
                      SearchCase{"UpToTheSizeInUse", 12, 10, 40, 12, {10, 11, 12}},
                      SearchCase{"GuessAboveTheSizeInUse", 12, 20, 11, 11, {12, 11}},
                      SearchCase{"GuessBelowTheSmallest", 12, 2, 7, 7, {6, 7, 8}},
                      SearchCase{"NothingFits", 12, 8, 0, 6, {8, 7, 6}},
                      SearchCase{"SmallestInUse", 6, 3, 0, 6, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
