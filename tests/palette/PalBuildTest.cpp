// Building the palette, mostly from lists of elements of the test's own: pages
// and sheets merged by name, buttons in a row, an empty list, names that stop
// the building, and the window's registry of its controls.

#include "PaletteTest.h"

#include "toolkit/Errors.h"
#include "toolkit/Panel.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cwctype>

namespace {

using PalFormTest = PaletteTest;

TEST_F(PalFormTest, PagesMergeByTheLocaleRuleAndSheetsByAscii) {
    // The locale rule folds more than A to Z; sheets must not follow it.
    // (Windows' C library has no C.UTF-8; the user's locale folds as well.)
    ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8") || std::setlocale(LC_CTYPE, ""));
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
