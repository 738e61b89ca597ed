// The palette window: what it shows after it is built, the single choice
// under the user's clicks and page changes, and closing.

#include "PaletteTest.h"

#include "toolkit/Application.h"
#include "toolkit/Errors.h"
#include "toolkit/Fonts.h"
#include "toolkit/Panel.h"

#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cwctype>

namespace {

using PalFormTest = PaletteTest;

QPoint Centre(const QWidget* widget) {
    return widget->rect().center();
}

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
        EXPECT_EQ(palette->FindComponent(c.control->objectName()), c.control);
    }
    EXPECT_EQ(palette->PageControlSelector->Style(), TComboBox::csDropDownList);
    EXPECT_EQ(palette->PageControlSelector->ItemHeight(), 15);
    EXPECT_EQ(palette->PageControlProto->TabHeight(), 12);
    EXPECT_EQ(TabTexts(palette->PageControlProto), QStringList{"XXXXX"});
    EXPECT_EQ(palette->TabSheetProto->Caption(), "XXXXX");
    EXPECT_EQ(palette->PageControlProto->ActivePage(), palette->TabSheetProto);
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
    ErrorRecorder errors;
    TPalletteForm* palette = CreatePalette();
    EXPECT_TRUE(errors.Texts().empty());

    EXPECT_EQ(SelectorTexts(palette), (QStringList{"Function", "Pipes", "Views"}));
    EXPECT_EQ(palette->PageControlSelector->currentIndex(), 0);
    EXPECT_EQ(palette->PageControlSelector->currentText(), "Function");
    EXPECT_EQ(RunTimePageControls(palette).size(), 3u);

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
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->objectName(), p.page);
        EXPECT_EQ(palette->FindComponent(p.page), pages);
        EXPECT_EQ(pages->parentWidget(), palette->CtlPanel);
        EXPECT_EQ(pages->geometry(), QRect(70, 2, 358, 56));
        EXPECT_EQ(pages->TabHeight(), 12);
        EXPECT_EQ(pages->tabBar()->tabRect(0).height(), 12);
        EXPECT_EQ(pages->isVisibleTo(palette), p.visible);
        EXPECT_EQ(TabTexts(pages), p.tabs);
        ASSERT_NE(pages->ActivePage(), nullptr);
        EXPECT_EQ(pages->ActivePage()->Caption(), p.active);
    }
    EXPECT_EQ(PageControlInFront(palette), PageOf(palette, "Function"));
    // The prototypes stay where they were, underneath.
    EXPECT_TRUE(palette->PageControlProto->isVisibleTo(palette));
    EXPECT_TRUE(palette->SpeedButtonProto->isVisibleTo(palette));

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

    EXPECT_TRUE(palette->BtnArrow->Down());
    EXPECT_FALSE(palette->HasSelection());
    EXPECT_EQ(palette->Selected(), nullptr);
}

TEST_F(PalFormTest, LongestPageNameFitsTheSelector) {
    TPalletteForm* palette = ShowPalette();
    QComboBox* selector = palette->PageControlSelector;
    ASSERT_EQ(selector->currentText(), "Function");
    QStyleOptionComboBox option;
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
    EXPECT_LE(arrow.right(), selector->width() - 1);
}

// One row of the click table: the state before, the button clicked and who is
// down and chosen after. E and F share a sheet, G is on another sheet.
enum class Who { Arrow, E, F, G };

struct ClickCase {
    const char* label;
    Who before;
    Who click;
    Who after;
};

void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << c.label;
}

class ClickTableTest : public PaletteTest, public ::testing::WithParamInterface<ClickCase> {
protected:
    TSpeedButton* ButtonFor(Who who) const {
        switch (who) {
        case Who::Arrow:
            return FPalette->BtnArrow;
        case Who::E:
            return ButtonNamed(FPalette, "Add");
        case Who::F:
            return ButtonNamed(FPalette, "Sub");
        case Who::G:
            return ButtonNamed(FPalette, "Mul");
        }
        return nullptr;
    }

    // Brings the button's sheet to the front with a click on its tab, then
    // clicks the button with the left mouse button.
    void ClickOn(Who who) {
        TSpeedButton* button = ButtonFor(who);
        if (auto* sheet = qobject_cast<TTabSheet*>(button->parentWidget())) {
            TPageControl* pages = sheet->PageControl();
            if (pages->ActivePage() != sheet) {
                QTabBar* tabs = pages->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, {},
                                  tabs->tabRect(pages->indexOf(sheet)).center());
                ASSERT_EQ(pages->ActivePage(), sheet);
            }
        }
        QTest::mouseClick(button, Qt::LeftButton, {}, Centre(button));
    }

    TPalletteForm* FPalette = nullptr;
};

TEST_P(ClickTableTest, OneChoiceAfterEveryClick) {
    const ClickCase& c = GetParam();
    ErrorRecorder errors;
    FPalette = ShowPalette();
    if (c.before != Who::Arrow)
        ClickOn(c.before);
    ASSERT_EQ(DownButtons(FPalette), std::vector<TSpeedButton*>{ButtonFor(c.before)});

    ClickOn(c.click);

    TSpeedButton* expected = ButtonFor(c.after);
    EXPECT_EQ(DownButtons(FPalette), std::vector<TSpeedButton*>{expected});
    EXPECT_EQ(FPalette->HasSelection(), c.after != Who::Arrow);
    EXPECT_EQ(FPalette->Selected(),
              c.after == Who::Arrow ? nullptr : static_cast<RvBtnElement*>(expected));
    EXPECT_TRUE(errors.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Palette, ClickTableTest,
    ::testing::Values(ClickCase{"NoChoiceThenE", Who::Arrow, Who::E, Who::E},
                      ClickCase{"EThenEAgain", Who::E, Who::E, Who::E},
                      ClickCase{"EThenFOnTheSameSheet", Who::E, Who::F, Who::F},
                      ClickCase{"EThenGOnAnotherSheet", Who::E, Who::G, Who::G},
                      ClickCase{"EThenArrow", Who::E, Who::Arrow, Who::Arrow},
                      ClickCase{"NoChoiceThenArrow", Who::Arrow, Who::Arrow, Who::Arrow}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return info.param.label; });

TEST_F(PalFormTest, PickingAnotherPageShowsItAndPutsTheArrowDown) {
    TPalletteForm* palette = ShowPalette();
    RvBtnElement* mul = ButtonNamed(palette, "Mul");
    QTest::mouseClick(mul, Qt::LeftButton, {}, Centre(mul));
    ASSERT_EQ(palette->Selected(), mul);

    // The user picks the next entry, "Pipes".
    QTest::keyClick(palette->PageControlSelector, Qt::Key_Down);

    EXPECT_EQ(palette->PageControlSelector->currentText(), "Pipes");
    EXPECT_FALSE(PageOf(palette, "Function")->isVisible());
    EXPECT_TRUE(PageOf(palette, "Pipes")->isVisible());
    EXPECT_FALSE(PageOf(palette, "Views")->isVisible());
    EXPECT_EQ(PageControlInFront(palette), PageOf(palette, "Pipes"));
    EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{palette->BtnArrow});
    EXPECT_FALSE(palette->HasSelection());

    // A button of the page now shown becomes the choice as usual.
    RvBtnElement* pipe = ButtonNamed(palette, "Pipe");
    QTest::mouseClick(pipe, Qt::LeftButton, {}, Centre(pipe));
    EXPECT_EQ(palette->Selected(), pipe);
    EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{pipe});
}

// The user scrolls near the palette while working in another window: the
// page and the choice stay; back on the palette, whose selector then has the
// focus, the wheel picks the next page as the arrow keys do.
TEST_F(PalFormTest, WheelPicksAPageOnlyOnTheActivePalette) {
    TPalletteForm* palette = ShowPalette();
    RvBtnElement* mul = ButtonNamed(palette, "Mul");
    QTest::mouseClick(mul, Qt::LeftButton, {}, Centre(mul));
    ASSERT_EQ(palette->Selected(), mul);
    auto turnDown = [palette] {
        TComboBox* selector = palette->PageControlSelector;
        const QPointF at = QRectF(selector->rect()).center();
        QWheelEvent wheel(at, selector->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(selector, &wheel);
    };

    QWidget elsewhere;
    elsewhere.show();
    ActivateNow(&elsewhere);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    turnDown();
    EXPECT_EQ(palette->PageControlSelector->currentText(), "Function");
    EXPECT_TRUE(PageOf(palette, "Function")->isVisible());
    EXPECT_EQ(palette->Selected(), mul);
    EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{mul});

    ActivateNow(palette);
    ASSERT_TRUE(QTest::qWaitForWindowActive(palette));
    ASSERT_TRUE(palette->PageControlSelector->hasFocus());
    turnDown();
    EXPECT_EQ(palette->PageControlSelector->currentText(), "Pipes");
    EXPECT_EQ(PageControlInFront(palette), PageOf(palette, "Pipes"));
    EXPECT_FALSE(palette->HasSelection());
    EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{palette->BtnArrow});
}

TEST_F(PalFormTest, SettingTheSelectorFromCodeIsNoPick) {
    TPalletteForm* palette = ShowPalette();
    RvBtnElement* mul = ButtonNamed(palette, "Mul");
    QTest::mouseClick(mul, Qt::LeftButton, {}, Centre(mul));

    palette->PageControlSelector->setCurrentIndex(2);

    EXPECT_TRUE(PageOf(palette, "Function")->isVisible());
    EXPECT_FALSE(PageOf(palette, "Views")->isVisible());
    EXPECT_EQ(palette->Selected(), mul);
}

TEST_F(PalFormTest, ChangingTheTabKeepsTheChoice) {
    TPalletteForm* palette = ShowPalette();
    RvBtnElement* mul = ButtonNamed(palette, "Mul");
    QTest::mouseClick(mul, Qt::LeftButton, {}, Centre(mul));

    TPageControl* pages = PageOf(palette, "Function");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());

    EXPECT_EQ(pages->ActivePage(), SheetOf(pages, "Simple"));
    EXPECT_FALSE(mul->isVisible());
    EXPECT_TRUE(ButtonNamed(palette, "Add")->isVisible());
    EXPECT_EQ(palette->Selected(), mul);
    EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{mul});
}

TEST_F(PalFormTest, ReleasingOutsideTheButtonChangesNothing) {
    TPalletteForm* palette = ShowPalette();
    RvBtnElement* mul = ButtonNamed(palette, "Mul");

    // With no choice, and then with a choice, a press that ends elsewhere.
    for (RvBtnElement* chosen : {static_cast<RvBtnElement*>(nullptr), mul}) {
        if (chosen)
            QTest::mouseClick(chosen, Qt::LeftButton, {}, Centre(chosen));
        TSpeedButton* down = chosen ? static_cast<TSpeedButton*>(chosen) : palette->BtnArrow;
        for (TSpeedButton* pressed : {static_cast<TSpeedButton*>(mul), palette->BtnArrow}) {
            const QPoint outside(pressed->width() + 20, pressed->height() / 2);
            QTest::mousePress(pressed, Qt::LeftButton, {}, Centre(pressed));
            QTest::mouseMove(pressed, outside);
            QTest::mouseRelease(pressed, Qt::LeftButton, {}, outside);
            EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{down});
            EXPECT_EQ(palette->Selected(), chosen);
        }
    }
}

TEST_F(PalFormTest, OtherMouseButtonsChooseNothing) {
    TPalletteForm* palette = ShowPalette();
    RvBtnElement* mul = ButtonNamed(palette, "Mul");
    QTest::mouseClick(mul, Qt::RightButton, {}, Centre(mul));
    QTest::mouseClick(mul, Qt::MiddleButton, {}, Centre(mul));
    EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{palette->BtnArrow});
    EXPECT_FALSE(palette->HasSelection());
}

TEST_F(PalFormTest, ClosingMinimisesAndKeepsEverything) {
    TPalletteForm* palette = ShowPalette();
    TPageControl* pages = PageOf(palette, "Function");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
    RvBtnElement* sub = ButtonNamed(palette, "Sub");
    QTest::mouseClick(sub, Qt::LeftButton, {}, Centre(sub));

    palette->close();
    EXPECT_TRUE(palette->isMinimized());
    EXPECT_EQ(PalletteForm, palette);
    EXPECT_FALSE(palette->isHidden());

    palette->showNormal();
    EXPECT_FALSE(palette->isMinimized());
    EXPECT_EQ(palette->PageControlSelector->currentText(), "Function");
    EXPECT_TRUE(pages->isVisible());
    EXPECT_EQ(pages->ActivePage(), SheetOf(pages, "Simple"));
    EXPECT_EQ(palette->Selected(), sub);
    EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{sub});
}

TEST_F(PalFormTest, PagesMergeByTheLocaleRuleAndSheetsByAscii) {
    // The locale rule folds more than A to Z; sheets must not follow it.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    ASSERT_EQ(std::towlower(L'\u00dc'), static_cast<std::wint_t>(L'\u00fc'));
    const std::string upperU = "\xc3\x9c"; // Ü
    const std::string lowerU = "\xc3\xbc"; // ü
    UseElements({
        {"Function", "Simple", "Add"},
        {"FUNCTION", "simple", "Sub"},
        {"fUnCtIoN", "SIMPLE", "Mul"},
        {"function", upperU + "ber", "Upper"},
        {"Function", lowerU + "ber", "Lower"}, // another sheet
        {"Function", upperU + "BER", "Again"}, // joins the "Über" sheet
    });
    ErrorRecorder errors;
    TPalletteForm* palette = CreatePalette();
    EXPECT_TRUE(errors.Texts().empty());

    EXPECT_EQ(SelectorTexts(palette), QStringList{"Function"});
    ASSERT_EQ(RunTimePageControls(palette).size(), 1u);
    TPageControl* pages = PageOf(palette, "Function");
    EXPECT_EQ(TabTexts(pages), (QStringList{"Simple", QString::fromStdString(upperU + "ber"),
                                            QString::fromStdString(lowerU + "ber")}));
    EXPECT_EQ(pages->ActivePage(), pages->Pages(2)) << "the last sheet created is in front";

    const struct {
        const char* hint;
        int sheet;
        int left;
    } buttons[] = {{"Add", 0, 1},   {"Sub", 0, 35},  {"Mul", 0, 69},
                   {"Upper", 1, 1}, {"Lower", 2, 1}, {"Again", 1, 35}};
    for (const auto& b : buttons) {
        RvBtnElement* button = ButtonNamed(palette, b.hint);
        ASSERT_NE(button, nullptr) << b.hint;
        EXPECT_EQ(button->parentWidget(), pages->Pages(b.sheet)) << b.hint;
        EXPECT_EQ(button->x(), b.left) << b.hint;
    }
}

TEST_F(PalFormTest, ButtonsGoInOneRowWithoutLimit) {
    std::vector<ElementSpec> specs;
    for (int i = 1; i <= 11; ++i)
        specs.push_back({"Many", "Row", "E" + std::to_string(i)});
    UseElements(specs);
    TPalletteForm* palette = ShowPalette();

    TTabSheet* sheet = SheetOf(PageOf(palette, "Many"), "Row");
    ASSERT_NE(sheet, nullptr);
    const std::vector<RvBtnElement*> buttons = ButtonsOn(sheet);
    ASSERT_EQ(buttons.size(), 11u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(buttons[i]->geometry(), QRect(1 + 34 * i, 0, 34, 34)) << i;
    EXPECT_EQ(buttons[10]->x(), 341);
    EXPECT_EQ(sheet->Tag(), 375);
    // The sheet is narrower than the row: the last button is cut off.
    EXPECT_LT(sheet->width(), buttons[10]->x() + buttons[10]->width());
    EXPECT_GT(sheet->width(), buttons[10]->x());
}

TEST_F(PalFormTest, NextButtonPositionOverflowIsReported) {
    TPalletteForm* palette = CreatePalette();
    TTabSheet* sheet = SheetOf(PageOf(palette, "Function"), "Complex");
    sheet->SetTag(INT32_MAX - 33);
    auto element = std::make_unique<RvElementTest>();
    element->AddProperty(std::make_unique<RvProperty>(3, "name", "Late", true, false));

    EXPECT_THROW(palette->AddElemToTabSheet(std::move(element), sheet), EIntOverflow);

    EXPECT_EQ(sheet->Tag(), INT32_MAX - 33);
    EXPECT_EQ(ButtonsOn(sheet).size(), 1u) << "the new button never reached the sheet";
}

TEST_F(PalFormTest, EmptyCatalogueLeavesThePrototypesInView) {
    UseElements({});
    ErrorRecorder errors;
    TPalletteForm* palette = ShowPalette();
    EXPECT_TRUE(errors.Texts().empty());
    EXPECT_EQ(palette->PageControlSelector->count(), 0);
    EXPECT_EQ(palette->PageControlSelector->currentIndex(), -1);
    EXPECT_EQ(PageControlInFront(palette), palette->PageControlProto);
    EXPECT_TRUE(palette->BtnArrow->Down());

    // The prototype stands for no element: it never becomes the choice.
    QTest::mouseClick(palette->SpeedButtonProto, Qt::LeftButton, {},
                      Centre(palette->SpeedButtonProto));
    EXPECT_FALSE(palette->HasSelection());
    EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{palette->BtnArrow});
    EXPECT_FALSE(palette->SpeedButtonProto->Down());
}

// A page name that cannot name its page control stops the building there.
struct NamingCase {
    const char* label;
    const char* page;
    const char* message;
};

void PrintTo(const NamingCase& c, std::ostream* out) {
    *out << c.label;
}

class NamingFailureTest : public PaletteTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(NamingFailureTest, StopsTheBuildingAndLeavesWhatWasBuilt) {
    const NamingCase& c = GetParam();
    UseElements({
        {"Function", "Simple", "Add"},
        {"Pipes", "Standard", "Pipe"},
        {c.page, "Standard", "Bad"},
        {"Later", "Standard", "Never"},
        {"Function", "Simple", "NeverEither"},
    });
    ErrorRecorder errors;
    TPalletteForm* palette = ShowPalette();

    ASSERT_EQ(errors.Reports().size(), 1u);
    EXPECT_EQ(errors.Reports()[0].title, "ombrel");
    EXPECT_EQ(errors.Reports()[0].text, c.message);

    // What was built before stays, every page control visible; the one that
    // could not be named is in front, unnamed, without sheets or entry.
    EXPECT_EQ(SelectorTexts(palette), (QStringList{"Function", "Pipes"}));
    EXPECT_EQ(palette->PageControlSelector->currentIndex(), -1);
    EXPECT_EQ(palette->PageControlSelector->currentText(), "");
    const std::vector<TPageControl*> created = RunTimePageControls(palette);
    ASSERT_EQ(created.size(), 3u);
    EXPECT_EQ(created[0], PageOf(palette, "Function"));
    EXPECT_EQ(created[1], PageOf(palette, "Pipes"));
    TPageControl* unnamed = created[2];
    EXPECT_EQ(unnamed->objectName(), "");
    EXPECT_EQ(unnamed->PageCount(), 0);
    EXPECT_EQ(unnamed->geometry(), QRect(70, 2, 358, 56));
    for (TPageControl* pages : created)
        EXPECT_TRUE(pages->isVisible());
    EXPECT_EQ(PageControlInFront(palette), unnamed);
    EXPECT_NE(palette->FindComponent(c.page), unnamed);

    std::vector<QString> hints;
    for (RvBtnElement* button : AllButtons(palette))
        hints.push_back(button->Hint());
    EXPECT_EQ(hints, (std::vector<QString>{"Add", "Pipe"}));
    EXPECT_TRUE(DownButtons(palette).empty()) << "the arrow is up";
    EXPECT_FALSE(palette->HasSelection());

    // Picking a page afterwards works as usual for the pages with entries.
    QTest::keyClick(palette->PageControlSelector, Qt::Key_Down);
    EXPECT_EQ(palette->PageControlSelector->currentText(), "Function");
    EXPECT_TRUE(PageOf(palette, "Function")->isVisible());
    EXPECT_FALSE(PageOf(palette, "Pipes")->isVisible());
    EXPECT_TRUE(unnamed->isVisible());
    EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{palette->BtnArrow});
}

INSTANTIATE_TEST_SUITE_P(
    Palette, NamingFailureTest,
    ::testing::Values(
        NamingCase{"Blank", "Bad page", "''Bad page'' is not a valid component name."},
        NamingCase{"DigitFirst", "1st", "''1st'' is not a valid component name."},
        NamingCase{"TakenByTheArrow", "btnarrow", "A component named btnarrow already exists."},
        NamingCase{"TakenByAPrototype", "SPEEDBUTTONPROTO",
                   "A component named SPEEDBUTTONPROTO already exists."}),
    [](const ::testing::TestParamInfo<NamingCase>& info) { return info.param.label; });

// Only the window's own controls hold names a page cannot take: names that Qt
// gives its inner objects (the selector's style object, a tab bar's scroll
// buttons) and the window's own name are free for pages.
class FreePageNameTest : public PaletteTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FreePageNameTest, BuildsThePage) {
    const QString page = QString::fromUtf8(GetParam());
    UseElements({{"Function", "Simple", "Add"}, {GetParam(), "Standard", "Free"}});
    ErrorRecorder errors;
    TPalletteForm* palette = CreatePalette();

    EXPECT_TRUE(errors.Texts().empty()) << errors.Texts().front().toStdString();
    EXPECT_EQ(SelectorTexts(palette), (QStringList{"Function", page}));
    TPageControl* pages = PageOf(palette, page);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->objectName(), page);
    EXPECT_EQ(TabTexts(pages), QStringList{"Standard"});
    ASSERT_NE(ButtonNamed(palette, "Free"), nullptr);
    EXPECT_EQ(ButtonNamed(palette, "Free")->parentWidget(), SheetOf(pages, "Standard"));
    if (!page.isEmpty()) {
        EXPECT_EQ(palette->FindComponent(page), pages);
    }
    EXPECT_EQ(palette->PageControlSelector->currentText(), "Function");
}

INSTANTIATE_TEST_SUITE_P(Palette, FreePageNameTest,
                         ::testing::Values("Windows", "windows", "ScrollLeftButton",
                                           "ScrollRightButton", "PalletteForm", "_x", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string name = info.param;
                             return name.empty() ? std::string("Empty") : name;
                         });

// The registry holds exactly the controls of the stored layout and what the
// building code made, whatever else Qt hangs below them.
TEST_F(PalFormTest, ComponentsAreTheWindowsOwnControls) {
    TPalletteForm* palette = CreatePalette();
    std::vector<QObject*> layout = {
        palette->CtlPanel,         palette->BtnArrow,      palette->PageControlSelector,
        palette->PageControlProto, palette->TabSheetProto, palette->SpeedButtonProto};
    std::vector<QObject*> components = palette->Components();
    ASSERT_GE(components.size(), layout.size());
    EXPECT_EQ(std::vector<QObject*>(components.begin(), components.begin() + 6), layout);
    for (QObject* component : components) {
        const bool madeByTheWindow =
            std::find(layout.begin(), layout.end(), component) != layout.end() ||
            qobject_cast<TPageControl*>(component) || qobject_cast<TTabSheet*>(component) ||
            qobject_cast<RvBtnElement*>(component);
        EXPECT_TRUE(madeByTheWindow)
            << component->metaObject()->className() << " " << component->objectName().toStdString();
    }
    // 3 page controls, 4 sheets and 5 buttons of the catalogue.
    EXPECT_EQ(components.size(), layout.size() + 3 + 4 + 5);
}

} // namespace
