// The page control's tabs at a fixed TabHeight: where the window's font would
// reach past a tab's frame, the tabs' font is narrowed until every caption
// lies inside its tab, whole; where it fits, it stays the window's. DejaVu
// Sans is the font the editor's package brings along.

#include "toolkit/PageControl.h"

#include "support/TextInk.h"

#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct CaptionCase {
    const char* name;
    int pixels;     // of the window's font
    int tabHeight;  // 0: as high as the style makes them
    bool fontLater; // the window's font arrives once the tabs are shown
    bool narrowed;
};

void PrintTo(const CaptionCase& c, std::ostream* out) {
    *out << c.name;
}

struct PageControlCaptions : ::testing::TestWithParam<CaptionCase> {};

TEST_P(PageControlCaptions, StayInsideTheirTabs) {
    const CaptionCase& c = GetParam();
    QWidget window;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(c.pixels);
    if (!c.fontLater)
        window.setFont(font);
    window.resize(360, 60);
    auto* pages = new TPageControl(&window);
    pages->setGeometry(0, 2, 358, 56);
    pages->SetTabHeight(c.tabHeight);
    for (const char* caption : {"Simple", "Complex", "Standard"}) {
        auto* sheet = new TTabSheet(&window);
        sheet->SetCaption(QString::fromLatin1(caption));
        sheet->SetPageControl(pages);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (c.fontLater)
        window.setFont(font);

    for (int i = 0; i < pages->count() && c.tabHeight > 0; ++i)
        EXPECT_EQ(pages->tabBar()->tabRect(i).height(), c.tabHeight);
    ExpectCaptionsInsideTabs(pages);
    const QFont shown = pages->tabBar()->font();
    EXPECT_EQ(shown.family(), font.family());
    if (c.narrowed) {
        EXPECT_LT(shown.pixelSize(), c.pixels);
    } else {
        EXPECT_EQ(shown.pixelSize(), c.pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DejaVuSans, PageControlCaptions,
    ::testing::Values(
        // The palette's sheets.
        CaptionCase{"StoredTabHeight", 12, 12, false, true},
        CaptionCase{"FontArrivesOnceShown", 12, 12, true, true},
        // Its descenders keep above the line under the tabs behind.
        CaptionCase{"SmallFontFits", 7, 12, false, false},
        CaptionCase{"TallTabs", 12, 24, false, false},
        // The inspector's pages: the style makes the tabs as high as the font needs.
        CaptionCase{"StyleTabHeight", 11, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
