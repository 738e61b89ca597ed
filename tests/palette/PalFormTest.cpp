// The palette window: what it shows after it is built from the catalogue.

#include "PaletteTest.h"

#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "toolkit/Panel.h"

#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>

namespace {

using PalFormTest = PaletteTest;

// Reads the palette right after CreatePalette, before anything shows it, so the values are the
// ones the form has at creation.
TEST_F(PalFormTest, StoredLayoutOfTheWindow) {
    TPalletteForm* palette = CreatePalette();
    EXPECT_EQ(palette->windowTitle(), "Torvane - Pallette");
    EXPECT_EQ(palette->pos(), QPoint(200, 110));
    EXPECT_EQ(palette->size(), QSize(432, 63));
    // Stored as "Arial", shown in the family that stands for it here.
    EXPECT_EQ(palette->FontName(), "Arial");
    EXPECT_EQ(palette->font().family(), InstalledFontFamily(QStringLiteral("Arial")));
    EXPECT_EQ(palette->font().pixelSize(), 12);
    EXPECT_FALSE(palette->windowIcon().isNull());
    EXPECT_FALSE(palette->isVisible()) << "start-up shows it at its own step";
    EXPECT_EQ(palette->ActiveControl(), palette->PageControlSelector);

    // Each bounds is relative to the control's own parent. Within the panel the selector ends at
    // row 24 (2 + 23 - 1) and the arrow starts at row 26; the page control ends at column 427 (70
    // + 358 - 1), inside the panel's 432.
    const struct {
        QWidget* control;
        QWidget* parent;
        QRect bounds;
    } controls[] = {
        {palette->CtlPanel, palette, {0, 0, 432, 61}},
        {palette->BtnArrow, palette->CtlPanel, {2, 26, 66, 33}},
        {palette->PageControlSelector, palette->CtlPanel, {2, 2, 66, 23}},
        {palette->PageControlProto, palette->CtlPanel, {70, 2, 358, 56}},
        {palette->SpeedButtonProto, palette->TabSheetProto, {0, 0, 34, 34}},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->parentWidget(), c.parent) << c.control->objectName().toStdString();
        EXPECT_EQ(c.control->geometry(), c.bounds) << c.control->objectName().toStdString();
        // The lookup has to give back this very object, so a control the form cannot find under
        // its own name fails even when its parent and bounds are right.
        EXPECT_EQ(palette->FindComponent(c.control->objectName()), c.control);
    }
    EXPECT_EQ(palette->PageControlSelector->Style(), TComboBox::csDropDownList);
    EXPECT_EQ(palette->PageControlSelector->ItemHeight(), 15);
    EXPECT_EQ(palette->PageControlProto->TabHeight(), 12);
    EXPECT_EQ(TabTexts(palette->PageControlProto), QStringList{"XXXXX"});
    EXPECT_EQ(palette->TabSheetProto->Caption(), "XXXXX");
    EXPECT_EQ(palette->PageControlProto->ActivePage(), palette->TabSheetProto);
    // Group 1010 is expected again of the catalogue's buttons in the next test, so a new number
    // has to be changed in both places.
    for (TSpeedButton* button : {palette->BtnArrow, palette->SpeedButtonProto}) {
        EXPECT_TRUE(button->AllowAllUp());
        EXPECT_EQ(button->GroupIndex(), 1010);
        EXPECT_FALSE(button->Glyph().isNull());
    }
    EXPECT_EQ(palette->BtnArrow->NumGlyphs(), 2);
    EXPECT_EQ(palette->BtnArrow->Glyph().size(), QSize(32, 16));
    EXPECT_EQ(palette->SpeedButtonProto->NumGlyphs(), 1);
    EXPECT_EQ(palette->SpeedButtonProto->Glyph().size(), QSize(32, 32));
    EXPECT_EQ(palette->SpeedButtonProto->Layout(), TSpeedButton::blGlyphTop);
}

TEST_F(PalFormTest, StateAfterBuildingTheCatalogue) {
    // Has to exist before the palette is created: only reports made during the recorder's lifetime
    // are kept, and the ones of interest come while the catalogue is built.
    ErrorRecorder errors;
    TPalletteForm* palette = CreatePalette();
    EXPECT_TRUE(errors.Texts().empty());

    EXPECT_EQ(SelectorTexts(palette), (QStringList{"Function", "Pipes", "Views"}));
    EXPECT_EQ(palette->PageControlSelector->currentIndex(), 0);
    EXPECT_EQ(palette->PageControlSelector->currentText(), "Function");
    // The prototype is left out of this count, so three page controls match the three selector
    // entries one to one.
    EXPECT_EQ(RunTimePageControls(palette).size(), 3u);

    // On a page with several sheets the expected active one is the last, not the first: "Function"
    // has Simple and Complex and opens on Complex. Just the page at selector index 0 is visible.
    const struct {
        const char* page;
        bool visible;
        QStringList tabs;
        const char* active;
    } pages[] = {
        {"Function", true, {"Simple", "Complex"}, "Complex"},
        {"Pipes", false, {"Standard"}, "Standard"},
        {"Views", false, {"Standard"}, "Standard"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        TPageControl* pages = PageOf(palette, p.page);
        // Fatal, because the lines below dereference the page; a missing page ends the whole test,
        // not just this round of the loop.
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->objectName(), p.page);
        EXPECT_EQ(palette->FindComponent(p.page), pages);
        EXPECT_EQ(pages->parentWidget(), palette->CtlPanel);
        // The same rectangle as PageControlProto has in the stored layout, so a catalogue page
        // covers the prototype exactly.
        EXPECT_EQ(pages->geometry(), QRect(70, 2, 358, 56));
        EXPECT_EQ(pages->TabHeight(), 12);
        EXPECT_EQ(pages->tabBar()->tabRect(0).height(), 12);
        // The window has not been shown, so isVisible() would be false for all pages.
        // isVisibleTo() tells whether the page would show if the palette did.
        EXPECT_EQ(pages->isVisibleTo(palette), p.visible);
        EXPECT_EQ(TabTexts(pages), p.tabs);
        ASSERT_NE(pages->ActivePage(), nullptr);
        EXPECT_EQ(pages->ActivePage()->Caption(), p.active);
    }
    // Looks up the child at the centre of the page area, (248, 29) in the panel. The prototype is
    // visible at that point too, so this holds only if the Function page is stacked above it.
    EXPECT_EQ(PageControlInFront(palette), PageOf(palette, "Function"));
    // The prototypes stay where they were, underneath.
    EXPECT_TRUE(palette->PageControlProto->isVisibleTo(palette));
    EXPECT_TRUE(palette->SpeedButtonProto->isVisibleTo(palette));

    // Buttons stand side by side from x = 1 in steps of their width of 34: Add at 1, Sub at 1 + 34
    // = 35. Each sheet starts again at 1.
    const struct {
        const char* page;
        const char* sheet;
        const char* hint;
        int left;
    } buttons[] = {
        {"Function", "Simple", "Add", 1},  {"Function", "Simple", "Sub", 35},
        {"Function", "Complex", "Mul", 1}, {"Pipes", "Standard", "Pipe", 1},
        {"Views", "Standard", "View", 1},
    };
    // The loop below looks up just the listed hints; the total is what catches an extra or doubled
    // button.
    EXPECT_EQ(AllButtons(palette).size(), std::size(buttons));
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.hint);
        RvBtnElement* button = ButtonNamed(palette, b.hint);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), SheetOf(PageOf(palette, b.page), b.sheet));
        EXPECT_EQ(button->geometry(), QRect(b.left, 0, 34, 34));
        EXPECT_TRUE(button->isVisibleTo(button->parentWidget()));
        EXPECT_EQ(button->toolTip(), b.hint);
        EXPECT_EQ(button->GroupIndex(), 1010);
        EXPECT_TRUE(button->AllowAllUp());
        EXPECT_EQ(button->NumGlyphs(), 1);
        EXPECT_EQ(button->Layout(), TSpeedButton::blGlyphTop);
        EXPECT_FALSE(button->Down());
        EXPECT_TRUE(button->GetGlyph().isNull()) << "there is no icon folder";
        ASSERT_NE(button->GetElement(), nullptr);
        EXPECT_EQ(button->GetElement()->FindProperty("name")->GetValue(), b.hint);
    }

    // The tag matches the left edge the next button on the sheet would get: 1 + 2 * 34 = 69 after
    // two buttons, 1 + 34 = 35 after one.
    const struct {
        const char* page;
        const char* sheet;
        int tag;
    } sheets[] = {{"Function", "Simple", 69},
                  {"Function", "Complex", 35},
                  {"Pipes", "Standard", 35},
                  {"Views", "Standard", 35}};
    for (const auto& s : sheets) {
        TTabSheet* sheet = SheetOf(PageOf(palette, s.page), s.sheet);
        ASSERT_NE(sheet, nullptr) << s.page << "/" << s.sheet;
        EXPECT_EQ(sheet->Tag(), s.tag) << s.page << "/" << s.sheet;
    }
    // Equal sheet names on two pages are two sheets.
    EXPECT_NE(SheetOf(PageOf(palette, "Pipes"), "Standard"),
              SheetOf(PageOf(palette, "Views"), "Standard"));

    // With no element chosen the arrow is the button that is down, and the selection is empty by
    // both ways of asking.
    EXPECT_TRUE(palette->BtnArrow->Down());
    EXPECT_FALSE(palette->HasSelection());
    EXPECT_EQ(palette->Selected(), nullptr);
}

// Compares the room the style leaves for the text with the width of "Function" in the selector's
// own font, so the result depends on the style and font in use.
TEST_F(PalFormTest, LongestPageNameFitsTheSelector) {
    TPalletteForm* palette = ShowPalette();
    QComboBox* selector = palette->PageControlSelector;
    ASSERT_EQ(selector->currentText(), "Function");
    QStyleOptionComboBox option;
    // initFrom() fills in only what all widgets share, such as rectangle, state and font metrics;
    // the frame and the text are set by hand.
    option.initFrom(selector);
    option.frame = true;
    option.currentText = selector->currentText();
    // The style draws the text one pixel inside the edit field on each side.
    const QRect text =
        selector->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, selector)
            .adjusted(1, 0, -1, 0);
    EXPECT_GE(text.width(), selector->fontMetrics().horizontalAdvance("Function"));
    const QRect arrow = selector->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxArrow, selector);
    EXPECT_LE(text.right(), arrow.left()) << "the text stays clear of the drop-down button";
    // QRect::right() is the last column inside the rectangle, hence the - 1: a selector 66 wide
    // ends at column 65.
    EXPECT_LE(arrow.right(), selector->width() - 1);
}

} // namespace
