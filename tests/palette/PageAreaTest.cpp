// The page area as the user sees it: the page control in front hides the
// prototypes and every other page control beneath it, after a normal build
// and after builds that stopped at a bad icon.

#include "PaletteTest.h"

#include "toolkit/Errors.h"

#include <QFile>
#include <QImage>

namespace {

struct PageAreaCase {
    const char* label;
    const char* badIcon; // a text file in its place; nullptr: no icon folder
    const char* front;   // the page control in front
    const char* sheet;   // its sheet shown
};

void PrintTo(const PageAreaCase& c, std::ostream* out) {
    *out << c.label;
}

class PageAreaTest : public PaletteTest, public ::testing::WithParamInterface<PageAreaCase> {
protected:
    // The palette's client area as drawn on the screen.
    static QImage Seen(TPalletteForm* palette) {
        return palette->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_P(PageAreaTest, ShownPageControlCoversWhatLiesBeneath) {
    const PageAreaCase& c = GetParam();
    if (c.badIcon) {
        QDir().mkpath("Icons");
        QFile file(QStringLiteral("Icons/%1.bmp").arg(c.badIcon));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("A note, not a picture.\n");
    }
    ErrorRecorder errors;
    TPalletteForm* palette = ShowPalette();
    ASSERT_EQ(errors.Texts().size(), c.badIcon ? 1u : 0u);

    TPageControl* front = PageControlInFront(palette);
    ASSERT_EQ(front, PageOf(palette, c.front));
    TTabSheet* sheet = front->ActivePage();
    ASSERT_EQ(sheet, SheetOf(front, c.sheet));
    // What lies beneath: the prototypes and the other page controls shown.
    std::vector<QWidget*> beneath = {palette->PageControlProto};
    for (TPageControl* pages : RunTimePageControls(palette))
        if (pages != front && pages->isVisible())
            beneath.push_back(pages);
    const QRect area = front->geometry().translated(palette->CtlPanel->pos());

    const QImage seen = Seen(palette);
    for (QWidget* widget : beneath)
        widget->hide();
    const QImage alone = Seen(palette);
    for (QWidget* widget : beneath)
        widget->show();

    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            differing += seen.pixel(x, y) != alone.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the page area that show what lies beneath";

    // Where the sheet holds no button it is plain window colour, also where a
    // prototype lies beneath.
    const QRgb window = palette->palette().color(QPalette::Window).rgb();
    const QRect sheetArea(sheet->mapTo(palette, QPoint(0, 0)), sheet->size());
    QRegion free(sheetArea);
    for (RvBtnElement* button : ButtonsOn(sheet))
        free -= QRect(button->mapTo(palette, QPoint(0, 0)), button->size());
    int notWindow = 0;
    for (const QRect& part : free)
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                notWindow += seen.pixel(x, y) != window;
    EXPECT_EQ(notWindow, 0) << "pixels of the free sheet that are not the window colour";
    EXPECT_FALSE(free.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Palette, PageAreaTest,
    ::testing::Values(PageAreaCase{"NormalStart", nullptr, "Function", "Complex"},
                      // The build stops at Add: "Simple" stays empty.
                      PageAreaCase{"BadFunctionIcon", "Function", "Function", "Simple"},
                      // The build stops at Pipe: its page lies over "Function".
                      PageAreaCase{"BadPipesIcon", "Pipes", "Pipes", "Standard"}),
    [](const ::testing::TestParamInfo<PageAreaCase>& info) { return info.param.label; });

} // namespace
