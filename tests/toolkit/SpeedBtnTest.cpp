// The speed button as the user meets it: clicks with the real mouse sequence,
// grouping per parent, what it draws, and failures of its click handler.

#include "toolkit/SpeedBtn.h"
#include "support/GuiTest.h"
#include "toolkit/Application.h"
#include "toolkit/Errors.h"
#include "toolkit/Form.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const QRgb Olive = qRgb(0x80, 0x80, 0x00);
const QRgb Red = qRgb(0xFF, 0x00, 0x00);
const QRgb Blue = qRgb(0x00, 0x00, 0xFF);

// The classic colours, set on the test window so that the checks see the
// look the stored layouts were made for.
QPalette ClassicPalette() {
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Shadow, Qt::black);
    return palette;
}

QRgb Colour(const QWidget* widget, QPalette::ColorRole role) {
    return widget->palette().color(role).rgb();
}

// 16 x 8, two images of 8 x 8 on olive (the bottom-left pixel's colour): a red
// 4 x 4 square in the first, a blue one in the second.
QImage TwoImageGlyph() {
    QImage glyph(16, 8, QImage::Format_RGB32);
    glyph.fill(Olive);
    QPainter painter(&glyph);
    painter.fillRect(2, 2, 4, 4, Red);
    painter.fillRect(10, 2, 4, 4, Blue);
    return glyph;
}

// The smallest rectangle holding every pixel of the colour; empty if none.
QRect Extent(const QImage& image, QRgb colour) {
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

bool Shows(const QImage& image, QRgb colour) {
    return !Extent(image, colour).isNull();
}

QImage Picture(QWidget* widget) {
    return widget->grab().toImage();
}

enum class Look { Raised, Sunken, Other };

std::ostream& operator<<(std::ostream& out, Look look) {
    return out << (look == Look::Raised ? "raised" : look == Look::Sunken ? "sunken" : "other");
}

// The classic bevel: white outer top-left edge when raised, black when sunken.
Look LookOf(TSpeedButton* button) {
    const QRgb corner = Picture(button).pixel(0, 0);
    if (corner == Colour(button, QPalette::Light))
        return Look::Raised;
    if (corner == Colour(button, QPalette::Shadow))
        return Look::Sunken;
    return Look::Other;
}

// The checked face of a button that stays down: light and face pixels
// alternate inside the bevel, away from the glyph.
bool ShowsCheckedFace(TSpeedButton* button) {
    const QImage picture = Picture(button);
    const QRgb face = Colour(button, QPalette::Button);
    const QRgb light = Colour(button, QPalette::Light);
    const QRgb a = picture.pixel(3, 3);
    const QRgb b = picture.pixel(4, 3);
    return (a == face && b == light) || (a == light && b == face);
}

// Two parents in one window: E, F and H (another group) on the first, G on
// the second with the same group as E and F.
class SpeedButtonTest : public testing::Test {
protected:
    void SetUp() override {
        window.setPalette(ClassicPalette());
        window.resize(200, 100);
        first = new QWidget(&window);
        first->setGeometry(0, 0, 100, 50);
        second = new QWidget(&window);
        second->setGeometry(0, 50, 100, 50);
        E = MakeButton(first, 0, Group);
        F = MakeButton(first, 25, Group);
        H = MakeButton(first, 50, 7);
        G = MakeButton(second, 0, Group);
        QObject::connect(&window, &TForm::OnMouseDown, [this] { ++windowPresses; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    TSpeedButton* MakeButton(QWidget* parent, int left, int group) {
        auto* button = new TSpeedButton(parent);
        button->setGeometry(left, 0, 23, 22);
        button->SetGroupIndex(group);
        QObject::connect(button, &TSpeedButton::Click,
                         [this, button] { clicks.push_back(button); });
        return button;
    }

    static constexpr int Group = 1010;
    static QPoint Outside(QWidget* button) { return QPoint(button->width() + 30, 5); }

    TForm window;
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    TSpeedButton* E = nullptr;
    TSpeedButton* F = nullptr;
    TSpeedButton* G = nullptr;
    TSpeedButton* H = nullptr;
    std::vector<TSpeedButton*> clicks;
    int windowPresses = 0;
};

// --- Clicks on grouped buttons --------------------------------------------

enum Btn { e, f, g, h };
using Downs = std::array<bool, 4>; // E, F, G, H

struct ClickCase {
    const char* name;
    bool allowAllUp;
    Downs before;
    Btn clicked;
    bool releaseOver; // false: released outside the button
    Downs after;
};

// Test listings show the case by its name, not as raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class SpeedButtonClick : public SpeedButtonTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(SpeedButtonClick, TogglesByTheGroupRulesThenCallsClick) {
    const ClickCase& c = GetParam();
    const std::array<TSpeedButton*, 4> buttons{E, F, G, H};
    for (TSpeedButton* button : buttons)
        button->SetAllowAllUp(true);
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->SetDown(c.before[i]);
    for (TSpeedButton* button : buttons)
        button->SetAllowAllUp(c.allowAllUp);
    TSpeedButton* target = buttons[c.clicked];

    QTest::mousePress(target, Qt::LeftButton);
    EXPECT_EQ(LookOf(target), Look::Sunken);
    const QPoint releaseAt = c.releaseOver ? target->rect().center() : Outside(target);
    if (!c.releaseOver)
        QTest::mouseMove(target, releaseAt);
    QTest::mouseRelease(target, Qt::LeftButton, {}, releaseAt);

    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE("button " + std::string(1, "EFGH"[i]));
        EXPECT_EQ(buttons[i]->Down(), c.after[i]);
        EXPECT_EQ(LookOf(buttons[i]), c.after[i] ? Look::Sunken : Look::Raised);
    }
    if (c.releaseOver)
        EXPECT_EQ(clicks, std::vector<TSpeedButton*>{target});
    else
        EXPECT_TRUE(clicks.empty());
}

// clang-format off
const ClickCase ClickCases[] = {
    //        name                          allUp  before E F G H         click rel  after E F G H
    ClickCase{"UpGoesDown",                 true,  {0, 0, 0, 0},          e,    true,  {1, 0, 0, 0}},
    ClickCase{"DownGoesUpWithAllowAllUp",   true,  {1, 0, 0, 0},          e,    true,  {0, 0, 0, 0}},
    ClickCase{"DownStaysDownWithout",       false, {1, 0, 0, 0},          e,    true,  {1, 0, 0, 0}},
    ClickCase{"SiblingGoesUp",              true,  {1, 0, 0, 0},          f,    true,  {0, 1, 0, 0}},
    ClickCase{"SiblingGoesUpWithout",       false, {1, 0, 0, 0},          f,    true,  {0, 1, 0, 0}},
    ClickCase{"OtherParentUntouched",       true,  {1, 0, 1, 0},          f,    true,  {0, 1, 1, 0}},
    ClickCase{"OnOtherParentKeepsFirst",    false, {1, 0, 0, 0},          g,    true,  {1, 0, 1, 0}},
    ClickCase{"OtherGroupUntouched",        true,  {1, 0, 0, 1},          f,    true,  {0, 1, 0, 1}},
    ClickCase{"OtherGroupKeepsSibling",     true,  {1, 0, 0, 0},          h,    true,  {1, 0, 0, 1}},
    ClickCase{"OutsideLeavesUp",            true,  {0, 0, 0, 0},          e,    false, {0, 0, 0, 0}},
    ClickCase{"OutsideLeavesDown",          true,  {1, 0, 0, 0},          e,    false, {1, 0, 0, 0}},
    ClickCase{"OutsideLeavesSiblingDown",   true,  {1, 0, 0, 0},          f,    false, {1, 0, 0, 0}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Outcomes, SpeedButtonClick, testing::ValuesIn(ClickCases),
                         [](const testing::TestParamInfo<ClickCase>& info) {
                             return info.param.name;
                         });

// --- The press, the pointer and the other mouse buttons ---------------------

TEST_F(SpeedButtonTest, HeldButtonIsDrawnPressedOnlyWhileThePointerIsOverIt) {
    auto* plain = MakeButton(first, 75, 0);
    QTest::mousePress(plain, Qt::LeftButton);
    EXPECT_EQ(LookOf(plain), Look::Sunken);
    QTest::mouseMove(plain, Outside(plain));
    EXPECT_EQ(LookOf(plain), Look::Raised);
    QTest::mouseMove(plain, QPoint(3, 3));
    EXPECT_EQ(LookOf(plain), Look::Sunken);
    QTest::mouseMove(plain, QPoint(-1, 3));
    EXPECT_EQ(LookOf(plain), Look::Raised);
    QTest::mouseRelease(plain, Qt::LeftButton, {}, QPoint(-1, 3));
    EXPECT_EQ(LookOf(plain), Look::Raised);
    EXPECT_TRUE(clicks.empty());

    // Leaving and coming back still clicks on the release.
    QTest::mousePress(plain, Qt::LeftButton);
    QTest::mouseMove(plain, Outside(plain));
    QTest::mouseMove(plain, QPoint(20, 20));
    QTest::mouseRelease(plain, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, std::vector<TSpeedButton*>{plain});
    EXPECT_EQ(LookOf(plain), Look::Raised);
}

TEST_F(SpeedButtonTest, WithoutGroupItIsAPlainPushButton) {
    auto* plain = MakeButton(first, 75, 0);
    for (bool allowAllUp : {false, true}) {
        plain->SetAllowAllUp(allowAllUp);
        clicks.clear();
        QTest::mousePress(plain, Qt::LeftButton);
        EXPECT_EQ(LookOf(plain), Look::Sunken);
        QTest::mouseRelease(plain, Qt::LeftButton);
        EXPECT_FALSE(plain->Down());
        EXPECT_EQ(LookOf(plain), Look::Raised);
        EXPECT_EQ(clicks, std::vector<TSpeedButton*>{plain});
    }
}

TEST_F(SpeedButtonTest, OtherMouseButtonsDoNothing) {
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        for (bool down : {false, true}) {
            E->SetAllowAllUp(true);
            E->SetDown(down);
            QTest::mousePress(E, other);
            EXPECT_EQ(LookOf(E), down ? Look::Sunken : Look::Raised);
            QTest::mouseRelease(E, other);
            EXPECT_EQ(E->Down(), down);
        }
    }
    EXPECT_TRUE(clicks.empty());
    // Nor do they reach the window beneath.
    EXPECT_EQ(windowPresses, 0);
}

TEST_F(SpeedButtonTest, AnotherButtonReleasedDuringALeftPressDoesNotClick) {
    QTest::mousePress(E, Qt::LeftButton);
    QTest::mousePress(E, Qt::RightButton);
    QTest::mouseRelease(E, Qt::RightButton);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(LookOf(E), Look::Sunken);
    QTest::mouseRelease(E, Qt::LeftButton);
    EXPECT_EQ(clicks, std::vector<TSpeedButton*>{E});
    EXPECT_TRUE(E->Down());
}

TEST_F(SpeedButtonTest, NeverTakesTheFocusAndNoKeyClicksIt) {
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(100, 0, 80, 20);
    edit->show();
    SetFocusTo(edit);
    ASSERT_TRUE(edit->hasFocus());

    QTest::mouseClick(E, Qt::LeftButton);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(E->focusPolicy(), Qt::NoFocus);

    clicks.clear();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Select})
        QTest::keyClick(F, key);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(F->Down());
}

// --- Setting Down ---------------------------------------------------------

TEST_F(SpeedButtonTest, DownNeedsAGroup) {
    auto* plain = MakeButton(first, 75, 0);
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
    EXPECT_EQ(LookOf(plain), Look::Raised);

    // Leaving the group puts it up; joining one lets it go down.
    E->SetDown(true);
    E->SetGroupIndex(0);
    EXPECT_FALSE(E->Down());
    EXPECT_EQ(LookOf(E), Look::Raised);
    plain->SetGroupIndex(3);
    plain->SetDown(true);
    EXPECT_TRUE(plain->Down());
}

TEST_F(SpeedButtonTest, GoingUpNeedsAllowAllUp) {
    E->SetDown(true);
    E->SetDown(false);
    EXPECT_TRUE(E->Down());
    EXPECT_EQ(LookOf(E), Look::Sunken);
    E->SetAllowAllUp(true);
    E->SetDown(false);
    EXPECT_FALSE(E->Down());
    EXPECT_EQ(LookOf(E), Look::Raised);
}

TEST_F(SpeedButtonTest, GoingDownPushesUpTheSameGroupOfTheSameParentOnly) {
    E->SetDown(true);
    G->SetDown(true);
    H->SetDown(true);
    F->SetDown(true);
    EXPECT_FALSE(E->Down()); // even though it does not allow all up
    EXPECT_EQ(LookOf(E), Look::Raised);
    EXPECT_TRUE(F->Down());
    EXPECT_TRUE(G->Down());
    EXPECT_TRUE(H->Down());

    // Moving into a group where a button is down pushes that one up.
    H->SetGroupIndex(Group);
    EXPECT_TRUE(H->Down());
    EXPECT_FALSE(F->Down());
    EXPECT_TRUE(G->Down());
    EXPECT_TRUE(clicks.empty()); // setting Down is not a click
}

TEST_F(SpeedButtonTest, ButtonWithoutParentCanBeDown) {
    E->SetDown(true);
    TSpeedButton lone;
    lone.SetGroupIndex(Group);
    lone.SetDown(true);
    EXPECT_TRUE(lone.Down());
    EXPECT_TRUE(E->Down());
}

// --- Drawing --------------------------------------------------------------

class SpeedButtonPicture : public SpeedButtonTest {
protected:
    void SetUp() override {
        SpeedButtonTest::SetUp();
        E->SetNumGlyphs(2);
        E->SetGlyph(TwoImageGlyph());
        face = Colour(E, QPalette::Button);
    }
    QRgb face = 0;
};

TEST_F(SpeedButtonPicture, ShowsTheFirstImageCentredWithoutItsTransparentColour) {
    const QImage up = Picture(E);
    const QRect red = Extent(up, Red);
    ASSERT_EQ(red.size(), QSize(4, 4));
    EXPECT_FALSE(Shows(up, Olive));
    EXPECT_FALSE(Shows(up, Blue));
    // The image's background is the face: the glyph's corners show it.
    const QRect glyph(red.topLeft() - QPoint(2, 2), QSize(8, 8));
    for (QPoint corner :
         {glyph.topLeft(), glyph.topRight(), glyph.bottomLeft(), glyph.bottomRight()})
        EXPECT_EQ(up.pixel(corner), face) << corner.x() << "," << corner.y();
    // Centred on the 23 x 22 button, an odd remainder before the image.
    EXPECT_EQ(glyph.topLeft(), QPoint(8, 7));
}

TEST_F(SpeedButtonPicture, PressedShowsTheGlyphOnePixelDownAndRight) {
    const QRect up = Extent(Picture(E), Red);
    QTest::mousePress(E, Qt::LeftButton);
    EXPECT_EQ(Extent(Picture(E), Red), up.translated(1, 1));
    EXPECT_FALSE(ShowsCheckedFace(E)); // pressed, not yet down
    QTest::mouseRelease(E, Qt::LeftButton);

    // Down after the click: still shifted, now on the checked face.
    ASSERT_TRUE(E->Down());
    EXPECT_EQ(Extent(Picture(E), Red), up.translated(1, 1));
    EXPECT_TRUE(ShowsCheckedFace(E));
    F->SetDown(true);
    EXPECT_EQ(Extent(Picture(E), Red), up);
    EXPECT_FALSE(ShowsCheckedFace(E));
}

TEST_F(SpeedButtonPicture, DisabledShowsTheSecondImageOrAGreyedFirst) {
    const QRect red = Extent(Picture(E), Red);
    ASSERT_EQ(red.size(), QSize(4, 4));
    E->setEnabled(false);
    const QImage twoImages = Picture(E);
    EXPECT_EQ(Extent(twoImages, Blue), red);
    EXPECT_FALSE(Shows(twoImages, Red));

    E->SetNumGlyphs(1); // one 16 x 8 picture now: the red square is left of centre
    const QImage greyed = Picture(E);
    EXPECT_FALSE(Shows(greyed, Red));
    EXPECT_FALSE(Shows(greyed, Blue));
    EXPECT_FALSE(Shows(greyed, Olive));
    EXPECT_TRUE(Shows(greyed, Colour(E, QPalette::Dark)));

    // A disabled button ignores the mouse.
    QTest::mouseClick(E, Qt::LeftButton);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(E->Down());
}

TEST_F(SpeedButtonPicture, TransparentColourIsThatOfTheWholePicturesBottomLeftPixel) {
    // Blue bottom-left: now blue is transparent, and olive shows.
    QImage glyph = TwoImageGlyph();
    glyph.setPixel(0, glyph.height() - 1, Blue);
    E->SetGlyph(glyph);
    E->setEnabled(false);
    const QImage disabled = Picture(E);
    EXPECT_FALSE(Shows(disabled, Blue));
    EXPECT_TRUE(Shows(disabled, Olive));
}

// --- What the stored layouts set -------------------------------------------

TEST_F(SpeedButtonTest, StoredLayoutSettingsApplyThroughProperties) {
    // A picture file, as the layouts name theirs.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("glyph.xpm"));
    ASSERT_TRUE(TwoImageGlyph().save(file, "XPM"));

    auto* stored = new TSpeedButton(second);
    stored->setGeometry(30, 0, 34, 34);
    // As uic writes them for properties that have no standard setter.
    EXPECT_TRUE(stored->setProperty("AllowAllUp", QVariant(true)));
    EXPECT_TRUE(stored->setProperty("GroupIndex", QVariant(Group)));
    EXPECT_TRUE(stored->setProperty("NumGlyphs", QVariant(2)));
    EXPECT_TRUE(stored->setProperty("Layout", QVariant::fromValue(TSpeedButton::blGlyphTop)));
    EXPECT_TRUE(stored->setProperty("Glyph", QVariant(QPixmap(file))));
    EXPECT_TRUE(stored->setProperty("Hint", QVariant(QStringLiteral("Add"))));
    EXPECT_TRUE(stored->setProperty("ShowHint", QVariant(true)));
    EXPECT_TRUE(stored->setProperty("Down", QVariant(true)));
    stored->show();

    EXPECT_TRUE(stored->AllowAllUp());
    EXPECT_EQ(stored->GroupIndex(), Group);
    EXPECT_EQ(stored->NumGlyphs(), 2);
    EXPECT_EQ(stored->Layout(), TSpeedButton::blGlyphTop);
    EXPECT_EQ(stored->toolTip(), QStringLiteral("Add"));
    EXPECT_TRUE(stored->Down());
    EXPECT_EQ(stored->Glyph().size(), QSize(16, 8));
    // Grouped with G, which is on the same parent.
    G->SetDown(true);
    EXPECT_FALSE(stored->Down());
    // Centred also with the glyph above the (absent) caption.
    const QRect red = Extent(Picture(stored), Red);
    EXPECT_EQ(red, QRect(QPoint(15, 15), QSize(4, 4)));
}

TEST_F(SpeedButtonTest, HintIsTheTooltipOnlyWhileShowHint) {
    E->SetHint(QStringLiteral("Pipe"));
    EXPECT_TRUE(E->toolTip().isEmpty());
    E->SetShowHint(true);
    EXPECT_EQ(E->toolTip(), QStringLiteral("Pipe"));
    E->SetHint(QStringLiteral("View"));
    EXPECT_EQ(E->toolTip(), QStringLiteral("View"));
    E->SetShowHint(false);
    EXPECT_TRUE(E->toolTip().isEmpty());
    EXPECT_EQ(E->Hint(), QStringLiteral("View"));
}

// --- The hint while another window is active ------------------------------

enum class Active { ButtonsWindow, OtherWindowOfTheProgram, NoWindowOfTheProgram };

struct HintCase {
    const char* name;
    Active active;
    bool shown;
};

void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

class SpeedButtonHint : public SpeedButtonTest, public testing::WithParamInterface<HintCase> {
protected:
    void TearDown() override { QToolTip::hideText(); }
};

TEST_P(SpeedButtonHint, ShowsWhileAnyWindowOfTheProgramIsActive) {
    const HintCase& c = GetParam();
    E->SetHint(QStringLiteral("Add"));
    E->SetShowHint(true);
    QWidget other;
    other.resize(100, 50);
    other.move(300, 0);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    switch (c.active) {
    case Active::ButtonsWindow:
        ActivateNow(&window);
        break;
    case Active::OtherWindowOfTheProgram:
        ActivateNow(&other);
        break;
    case Active::NoWindowOfTheProgram:
        ActivateNow(nullptr);
        break;
    }
    ASSERT_EQ(window.isActiveWindow(), c.active == Active::ButtonsWindow);

    // The pointer comes over the window, onto the button, and rests there.
    QTest::mouseMove(&window, QPoint(150, 25));
    QTest::mouseMove(E, E->rect().center());
    const bool appeared = QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000);
    EXPECT_EQ(appeared, c.shown);
    if (appeared) {
        EXPECT_EQ(QToolTip::text(), QStringLiteral("Add"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SpeedButtonHint,
    testing::Values(HintCase{"OwnWindowActive", Active::ButtonsWindow, true},
                    HintCase{"OtherWindowActive", Active::OtherWindowOfTheProgram, true},
                    HintCase{"AnotherProgramActive", Active::NoWindowOfTheProgram, false}),
    [](const testing::TestParamInfo<HintCase>& info) { return info.param.name; });

// --- A failing click handler -----------------------------------------------

TEST_F(SpeedButtonTest, FailingClickHandlerIsReportedAndTheButtonStaysUsable) {
    ErrorRecorder recorder;
    auto* plain = MakeButton(first, 75, 0);
    std::optional<Look> lookDuringHandler;
    for (TSpeedButton* button : {E, plain})
        QObject::connect(button, &TSpeedButton::Click, [button, &lookDuringHandler] {
            // A message box here would run a nested loop: the press is over.
            lookDuringHandler = LookOf(button);
            CheckedAdd(INT32_MAX, 1);
        });
    E->SetAllowAllUp(true);

    QTest::mouseClick(E, Qt::LeftButton);
    EXPECT_TRUE(E->Down());
    EXPECT_TRUE(ShowsCheckedFace(E)); // down, no longer pressed
    EXPECT_EQ(lookDuringHandler, Look::Sunken);

    QTest::mouseClick(E, Qt::LeftButton);
    EXPECT_FALSE(E->Down());
    EXPECT_EQ(LookOf(E), Look::Raised);

    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_EQ(lookDuringHandler, Look::Raised);
    EXPECT_EQ(LookOf(plain), Look::Raised);
    // A following press and move still behave.
    QTest::mousePress(plain, Qt::LeftButton);
    EXPECT_EQ(LookOf(plain), Look::Sunken);
    QTest::mouseMove(plain, Outside(plain));
    EXPECT_EQ(LookOf(plain), Look::Raised);
    QTest::mouseRelease(plain, Qt::LeftButton, {}, Outside(plain));

    EXPECT_EQ(recorder.Texts(), (std::vector<QString>(3, QStringLiteral("Integer overflow."))));
    EXPECT_EQ(clicks, (std::vector<TSpeedButton*>{E, E, plain}));
}

} // namespace
