// The palette's single choice under the user's clicks and page changes, and
// closing the window.

#include "PaletteTest.h"

#include "toolkit/Application.h"

#include <QTabBar>
#include <QWheelEvent>

namespace {

using PalFormTest = PaletteTest;

// One row of the click table: the state before, the button clicked and who is
// down and chosen after. E and F share a sheet, G is on another sheet.
enum class Who { Arrow, E, F, G };

// Before names the button already down when the tested click comes. Arrow there stands for the
// freshly built palette and costs no click.
struct ClickCase {
    const char* label;
    Who before;
    Who click;
    Who after;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay in the same one
// as ClickCase. Failure messages then show the label instead of raw bytes.
void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << c.label;
}

class ClickTableTest : public PaletteTest, public ::testing::WithParamInterface<ClickCase> {
protected:
    // Looks the button up afresh at each call and reads FPalette, so the test has to store the
    // palette there first.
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
        // Reached only by a value outside the four enumerators. With no default in the switch,
        // compilers can still warn about an enumerator left out.
        return nullptr;
    }

    // Brings the button's sheet to the front with a click on its tab, then
    // clicks the button with the left mouse button.
    void ClickOn(Who who) {
        TSpeedButton* button = ButtonFor(who);
        // A button whose parent is no tab sheet makes the cast null and is clicked straight away.
        if (auto* sheet = qobject_cast<TTabSheet*>(button->parentWidget())) {
            TPageControl* pages = sheet->PageControl();
            // Only the active sheet's buttons can be seen and clicked. In "EThenGOnAnotherSheet"
            // the click on E first brings "Simple" forward, and the click on G then has to bring
            // "Complex" back.
            if (pages->ActivePage() != sheet) {
                QTabBar* tabs = pages->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, {},
                                  tabs->tabRect(pages->indexOf(sheet)).center());
                // ASSERT macros need a function returning void, and a failure here leaves only
                // ClickOn: the calling test carries on.
                ASSERT_EQ(pages->ActivePage(), sheet);
            }
        }
        QTest::mouseClick(button, Qt::LeftButton, {}, Centre(button));
    }

    // Set by the test body, because ButtonFor and ClickOn take no palette of their own.
    TPalletteForm* FPalette = nullptr;
};

TEST_P(ClickTableTest, OneChoiceAfterEveryClick) {
    const ClickCase& c = GetParam();
    ErrorRecorder errors;
    FPalette = ShowPalette();
    // The start state is reached by real clicks, and the assertion below checks it, so a wrong
    // start is not mistaken for a wrong result of the second click.
    if (c.before != Who::Arrow)
        ClickOn(c.before);
    ASSERT_EQ(DownButtons(FPalette), std::vector<TSpeedButton*>{ButtonFor(c.before)});

    ClickOn(c.click);

    TSpeedButton* expected = ButtonFor(c.after);
    // Comparing with a list of one proves both halves of the rule: the expected button is down and
    // no other is.
    EXPECT_EQ(DownButtons(FPalette), std::vector<TSpeedButton*>{expected});
    EXPECT_EQ(FPalette->HasSelection(), c.after != Who::Arrow);
    // With the arrow down the choice is null. For E, F and G the cast holds, since ButtonFor got
    // those buttons from ButtonNamed.
    EXPECT_EQ(FPalette->Selected(),
              c.after == Who::Arrow ? nullptr : static_cast<RvBtnElement*>(expected));
    EXPECT_TRUE(errors.Texts().empty());
}

// "EThenEAgain" pins down that a second click on the chosen button does not release it. The labels
// also become test names, so they must be unique and hold no spaces.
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
    // "Mul" can be clicked without touching a tab, because its sheet "Complex" is in front after a
    // normal build.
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
    // One notch of the wheel is 120 units, and a negative value turns it towards the user, to the
    // next entry. sendEvent delivers the event before it returns, so the checks can follow at once
    // and the event can live on the stack.
    auto turnDown = [palette] {
        TComboBox* selector = palette->PageControlSelector;
        const QPointF at = QRectF(selector->rect()).center();
        QWheelEvent wheel(at, selector->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(selector, &wheel);
    };

    // A second top-level window takes the activation away from the palette. Activation may arrive
    // late, hence the wait before the wheel is turned.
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
    // The second turn counts as a pick only with the focus on the selector, so this is checked
    // before the wheel moves.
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

    // Index 2 is "Views", after "Function" and "Pipes". The page shown stays "Function", so
    // changing the index is not enough to switch pages: only a user's pick does that and drops the
    // choice.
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
    // Tab 0 is "Simple", so the click hides "Complex" and the chosen "Mul" with it.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());

    EXPECT_EQ(pages->ActivePage(), SheetOf(pages, "Simple"));
    EXPECT_FALSE(mul->isVisible());
    EXPECT_TRUE(ButtonNamed(palette, "Add")->isVisible());
    // The choice outlives the button's visibility: a hidden button can still be the one that is
    // down.
    EXPECT_EQ(palette->Selected(), mul);
    EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{mul});
}

TEST_F(PalFormTest, ReleasingOutsideTheButtonChangesNothing) {
    TPalletteForm* palette = ShowPalette();
    RvBtnElement* mul = ButtonNamed(palette, "Mul");

    // With no choice, and then with a choice, a press that ends elsewhere.
    for (RvBtnElement* chosen : {static_cast<RvBtnElement*>(nullptr), mul}) {
        // The round without a choice has to come first, as nothing in the loop takes a choice
        // back.
        if (chosen)
            QTest::mouseClick(chosen, Qt::LeftButton, {}, Centre(chosen));
        TSpeedButton* down = chosen ? static_cast<TSpeedButton*>(chosen) : palette->BtnArrow;
        // Each round presses both the button that is down and one that is up, so neither an
        // aborted release nor an aborted choice may leave a trace.
        for (TSpeedButton* pressed : {static_cast<TSpeedButton*>(mul), palette->BtnArrow}) {
            // Relative to the pressed button: 20 pixels past its right edge at half height, so
            // (54, 17) for an element button of 34 by 34.
            const QPoint outside(pressed->width() + 20, pressed->height() / 2);
            QTest::mousePress(pressed, Qt::LeftButton, {}, Centre(pressed));
            QTest::mouseMove(pressed, outside);
            QTest::mouseRelease(pressed, Qt::LeftButton, {}, outside);
            EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{down});
            EXPECT_EQ(palette->Selected(), chosen);
        }
    }
}

// The arrow must still be down after both clicks, as it was when the palette was built.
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
    // Moves away from the initial sheet "Complex", so that a palette rebuilt or reset on closing
    // would show up in the checks below.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
    RvBtnElement* sub = ButtonNamed(palette, "Sub");
    QTest::mouseClick(sub, Qt::LeftButton, {}, Centre(sub));

    // Closing ends in the minimised state: the window object lives on, the global PalletteForm
    // still points to it, and Qt does not count it as hidden.
    palette->close();
    EXPECT_TRUE(palette->isMinimized());
    EXPECT_EQ(PalletteForm, palette);
    EXPECT_FALSE(palette->isHidden());

    // Restoring the same window must bring back page, sheet and choice without any new click.
    palette->showNormal();
    EXPECT_FALSE(palette->isMinimized());
    EXPECT_EQ(palette->PageControlSelector->currentText(), "Function");
    EXPECT_TRUE(pages->isVisible());
    EXPECT_EQ(pages->ActivePage(), SheetOf(pages, "Simple"));
    EXPECT_EQ(palette->Selected(), sub);
    EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{sub});
}

} // namespace
