// The placed element: naming, size, painting, selecting, dragging and the
// command menu, on the real palette and design window.

#include "DesignFixture.h"

#include "support/GuiTest.h"
#include "toolkit/Canvas.h"
#include "toolkit/Errors.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <climits>

// ---- Drawing positions ----------------------------------------------------

struct LayoutCase {
    // Doubles as the suffix of the generated test name, so it may hold letters, digits and
    // underscores only and has to be unique within the list.
    const char* what;
    // The element's size, then the title text's size, then the glyph's size, all in pixels. A
    // glyph size of 0 by 0 stands for an element that has no picture.
    std::int32_t W, H, tw, th, gw, gh;
    // What Layout must return for them: where the title starts, the first row below the title bar,
    // and the glyph's top-left corner.
    std::int32_t tx, b, gx, gy;
};

// GoogleTest finds this overload by argument lookup and uses it in failure messages. Without it
// the parameter would be dumped as raw bytes, pointer included.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.what;
}

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, PlacesTitleAndGlyph) {
    const LayoutCase& c = GetParam();
    // The expected values fit halves that are truncated one by one and then subtracted. For
    // Add_50x50 the title starts at 50 / 2 - 31 / 2 = 25 - 15 = 10, whereas (50 - 31) / 2 would
    // give 9. Titles and glyphs that would start left of 1 are held at 1, so they stay off the
    // frame's column 0.
    const RvComponentLayout at = RvComponent::Layout(c.W, c.H, c.tw, c.th, c.gw, c.gh);
    EXPECT_EQ(at.tx, c.tx);
    EXPECT_EQ(at.b, c.b);
    EXPECT_EQ(at.barRight, c.W - 1);
    EXPECT_EQ(at.gx, c.gx);
    EXPECT_EQ(at.gy, c.gy);
}

// Worked through for View_60x60: b = 13 + 3 = 16, gx = 60 / 2 - 32 / 2 = 14, and gy = 16 + (44 / 2
// - 16) = 22. Narrow_20 gives 10 - 15 = -5 for the title and 10 - 16 = -6 for the glyph, and both
// are raised to 1.
INSTANTIATE_TEST_SUITE_P(
    Examples, LayoutTest,
    testing::Values(LayoutCase{"Add_50x50", 50, 50, 31, 13, 32, 32, 10, 16, 9, 17},
                    LayoutCase{"Pipe_35x50", 35, 50, 31, 13, 32, 32, 2, 16, 1, 17},
                    LayoutCase{"View_60x60", 60, 60, 31, 13, 32, 32, 15, 16, 14, 22},
                    // 16 + (4 / 2 - 16): the glyph rises over the title bar.
                    LayoutCase{"Low_20", 50, 20, 31, 13, 32, 32, 10, 16, 9, 2},
                    // 16 + (-6 / 2 - 16) = -3, clamped.
                    LayoutCase{"Low_10", 50, 10, 31, 13, 32, 32, 10, 16, 9, 1},
                    LayoutCase{"Narrow_20", 20, 50, 31, 13, 32, 32, 1, 16, 1, 17},
                    LayoutCase{"TitleWiderThanElement", 30, 50, 80, 13, 0, 0, 1, 16, 15, 33},
                    // (9 - 16) / 2 truncates to -3, not -4.
                    LayoutCase{"HalvingTruncatesTowardZero", 50, 9, 31, 13, 0, 0, 10, 16, 25, 13},
                    LayoutCase{"OddHalves", 51, 51, 33, 12, 33, 33, 9, 15, 9, 17},
                    LayoutCase{"NoGlyph", 50, 50, 31, 13, 0, 0, 10, 16, 25, 33}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.what); });

TEST(LayoutOverflowTest, RaisesIntegerOverflow) {
    // The title bar's end is the text height plus 3, which no longer fits when the height is
    // INT_MAX.
    EXPECT_THROW(RvComponent::Layout(50, 50, 31, INT_MAX, 32, 32), EIntOverflow);
    // Here the height left below the title bar overflows: INT_MIN - 16.
    EXPECT_THROW(RvComponent::Layout(50, INT_MIN, 31, 13, 32, 32), EIntOverflow);
    // Halving INT_MIN is harmless, but the bar's right edge is W - 1, and that wraps below the
    // smallest value.
    EXPECT_THROW(RvComponent::Layout(INT_MIN, 50, 31, 13, 32, 32), EIntOverflow);
}

// ---- Construction ---------------------------------------------------------

using RvComponentTest = DesignFixture;

struct NamingCase {
    const char* what;
    // Entered before the first press. They need not belong to placed elements, since a plain
    // QObject registered on the window blocks a name just as well.
    std::vector<const char*> taken; // names already registered on the window
    std::vector<const char*> types; // palette choices, one press each
    // Runs parallel to types: names[i] is what the press with types[i] must yield, so both lists
    // need the same length.
    std::vector<const char*> names; // the names the presses give
};

void PrintTo(const NamingCase& c, std::ostream* os) {
    *os << c.what;
}

// DesignFixture already brings the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring in that base a second time and make it ambiguous.
class NamingTest : public DesignFixture, public testing::WithParamInterface<NamingCase> {};

TEST_P(NamingTest, TakesFirstFreeNumberPerName) {
    const NamingCase& c = GetParam();
    for (const char* name : c.taken) {
        // Parented to the window, which therefore deletes it; the test must not.
        auto* holder = new QObject(DesignForm);
        DesignForm->InsertComponent(holder);
        DesignForm->SetComponentName(holder, name);
    }
    for (std::size_t i = 0; i < c.types.size(); ++i) {
        Choose(c.types[i]);
        // Steps of 60 pixels keep each press clear of the 50-pixel-wide Add placed before it. A
        // press landing on an element would select that element instead of placing a new one.
        RvComponent* element = PlaceAt(QPoint(10 + 60 * int(i), 10));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->objectName(), QString::fromLatin1(c.names[i]));
        // The new name has to reach the cloned element's own name property as well as the Qt
        // object name, and the window has to find the component under it.
        EXPECT_EQ(element->GetElement()->FindProperty("name")->GetValue(), c.names[i]);
        EXPECT_EQ(DesignForm->FindComponent(element->objectName()), element);
    }
    // The palette's own elements keep their names.
    for (const char* type : c.types)
        EXPECT_EQ(Button(type)->GetElement()->FindProperty("name")->GetValue(), type);
}

// With aDD2 taken, the first Add gets Add1, and the second skips 2 because the comparison ignores
// case, giving Add3. In the last case Add1 is taken, so Add moves on to Add2, while Sub still
// starts at 1: Mul1 and Add1 do not hold back its counter.
INSTANTIATE_TEST_SUITE_P(
    Names, NamingTest,
    testing::Values(
        NamingCase{
            "CounterPerName", {}, {"Add", "Add", "Add", "Sub"}, {"Add1", "Add2", "Add3", "Sub1"}},
        NamingCase{"FirstFreeIgnoringCase", {"aDD2"}, {"Add", "Add"}, {"Add1", "Add3"}},
        NamingCase{"OtherNamesDoNotCount", {"Add1", "Mul1"}, {"Sub", "Add"}, {"Sub1", "Add2"}}),
    [](const testing::TestParamInfo<NamingCase>& info) { return std::string(info.param.what); });

// Width and height are text properties. A missing property or text that is not a number counts as
// 0. A leading blank is accepted, a trailing one is not, and a dollar sign marks hexadecimal, so
// "$20" gives 32.
TEST_F(RvComponentTest, TakesItsSizeFromTheElement) {
    struct Case {
        RvBtnElement* button;
        int width, height;
    } cases[] = {
        {Button("Add"), 50, 50},
        {Button("Pipe"), 35, 50},
        {Button("View"), 60, 60},
        {TestButton("Bare", std::nullopt, std::nullopt), 0, 0},
        {TestButton("Odd", "wide", " 20"), 0, 20},
        {TestButton("Hex", "$20", "12 "), 32, 0},
    };
    for (const Case& c : cases) {
        const std::string name = c.button->GetElement()->FindProperty("name")->GetValue();
        SCOPED_TRACE(name);
        // Built directly on the stack, bypassing placement, so that the state straight after the
        // constructor can be seen. It is destroyed at the end of each turn.
        RvComponent element(DesignForm, c.button);
        EXPECT_EQ(element.width(), c.width);
        EXPECT_EQ(element.height(), c.height);
        // Neither parent nor position until the window places it.
        EXPECT_EQ(element.parentWidget(), nullptr);
        EXPECT_EQ(element.pos(), QPoint(0, 0));
    }
}

TEST_F(RvComponentTest, OwnsItsCloneAndGlyph) {
    QImage glyph(8, 8, QImage::Format_RGB32);
    glyph.fill(Qt::red);
    // The picture has to be set before the elements are placed, because they take the one the
    // button holds at that moment.
    Button("Add")->SetGlyph(glyph);
    Choose("Add");
    RvComponent* first = PlaceAt(QPoint(10, 10));
    RvComponent* second = PlaceAt(QPoint(100, 10));
    ASSERT_TRUE(first && second);

    // Only the first element's copy changes. The button's element and the second placed one must
    // both still read 1, which shows that no two of them share a property store.
    ASSERT_TRUE(first->GetElement()->SetPropertyByName("param1", "77"));
    EXPECT_EQ(Button("Add")->GetElement()->FindProperty("param1")->GetValue(), "1");
    EXPECT_EQ(second->GetElement()->FindProperty("param1")->GetValue(), "1");
    EXPECT_NE(first->GetElement(), Button("Add")->GetElement());

    // A later picture on the button does not reach what is placed.
    glyph.fill(Qt::blue);
    Button("Add")->SetGlyph(glyph);
    const int th = QFontMetrics(TCanvas::DefaultFont(), first).height();
    // A title width of 0 will do, since only the glyph's corner is used and that does not depend
    // on the title. The 8-pixel glyph starts at x = 25 - 4 = 21. The mask below drops the alpha
    // byte before comparing with red.
    const RvComponentLayout at = RvComponent::Layout(50, 50, 0, th, 8, 8);
    EXPECT_EQ(first->grab().toImage().pixel(at.gx, at.gy) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(RvComponentTest, ElementWithoutNameIsNotPlaced) {
    ErrorRecorder errors;
    Choose(TestButton(std::nullopt, "40", "40"));
    // Counted after the test button exists, so that only a component left over from the failed
    // placement could change the number.
    const auto components = DesignForm->Components().size();
    ClickWindow(QPoint(30, 30));
    EXPECT_TRUE(Placed().empty());
    EXPECT_EQ(DesignForm->Components().size(), components);
    // Comparing the whole list also proves that the failure is reported exactly once.
    EXPECT_EQ(errors.Texts(),
              std::vector<QString>{"The element has no name property to name a component after."});
}

// ---- Painting -------------------------------------------------------------

struct PaintCase {
    const char* type;
    bool focused;
};

void PrintTo(const PaintCase& c, std::ostream* os) {
    *os << c.type << (c.focused ? " focused" : " not focused");
}

// Combines the window fixture with a parameter in the same way as NamingTest.
class PaintTest : public DesignFixture, public testing::WithParamInterface<PaintCase> {};

// A 32 x 32 glyph whose corners tell where it landed.
static QImage CornerGlyph() {
    // Plain ARGB32 keeps the colour of a pixel whose alpha is 0. A premultiplied format would
    // store it as zero, and the yellow corner set below would be lost.
    QImage glyph(32, 32, QImage::Format_ARGB32);
    glyph.fill(qRgb(0x80, 0x00, 0x80));
    glyph.setPixel(0, 0, qRgb(0xFF, 0, 0));
    glyph.setPixel(31, 0, qRgb(0, 0xFF, 0));
    glyph.setPixel(0, 31, qRgb(0, 0, 0xFF));
    // Fully transparent: drawn all the same, as the colour it carries.
    glyph.setPixel(31, 31, qRgba(0xFF, 0xFF, 0, 0));
    return glyph;
}

TEST_P(PaintTest, DrawsFrameTitleAndGlyph) {
    const PaintCase& c = GetParam();
    Button(c.type)->SetGlyph(CornerGlyph());
    Choose(c.type);
    RvComponent* element = PlaceAt(QPoint(20, 20));
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(element->hasFocus());
    // A freshly placed element takes the focus, so placing another one well away from the first is
    // enough to make the first unfocused.
    if (!c.focused)
        PlaceAt(QPoint(300, 150));
    ASSERT_EQ(element->hasFocus(), c.focused);

    const QImage image = element->grab().toImage();
    const int W = element->width();
    const int H = element->height();
    const QString title = element->objectName();
    const QFontMetrics metrics(TCanvas::DefaultFont(), element);
    const int th = metrics.height();
    // Uses the same font metrics as the drawing, so the expected positions follow whatever font
    // height the platform gives rather than a fixed 13.
    const RvComponentLayout at =
        RvComponent::Layout(W, H, metrics.horizontalAdvance(title), th, 32, 32);
    // Focus shows in the brush alone: white for the selected element, silver for the others. Frame
    // and title bar lines are black in both states.
    const QRgb fill = c.focused ? White : Silver;

    // The frame, all around.
    for (int x = 0; x < W; ++x) {
        EXPECT_EQ(Pixel(image, x, 0), Black) << x;
        EXPECT_EQ(Pixel(image, x, H - 1), Black) << x;
    }
    for (int y = 0; y < H; ++y) {
        EXPECT_EQ(Pixel(image, 0, y), Black) << y;
        EXPECT_EQ(Pixel(image, W - 1, y), Black) << y;
    }
    // The title bar: its bottom line at b - 1 = th + 2, its sides one pixel
    // inside the frame, the brush inside it.
    EXPECT_EQ(at.b, th + 3);
    for (int x = 1; x < W - 1; ++x)
        EXPECT_EQ(Pixel(image, x, at.b - 1), Black) << x;
    for (int y = 1; y < at.b; ++y) {
        EXPECT_EQ(Pixel(image, 1, y), Black) << y;
        EXPECT_EQ(Pixel(image, W - 2, y), Black) << y;
    }
    // The title: exactly what the canvas draws at (tx, 2).
    QImage expected(image.size(), QImage::Format_RGB32);
    expected.fill(fill);
    {
        // The surrounding block destroys the canvas before the image is read. The brush is set to
        // the element's fill so that the background behind the letters matches too.
        TCanvas canvas(&expected);
        canvas.SetBrushColor(fill);
        canvas.TextOut(at.tx, 2, title);
    }
    // Covers just the inside of the title bar. With a text height of 13, b is 16 and the bottom
    // line lies on row 15, so rows 2 to 14 are compared, exactly the 13 rows of the text. ASSERT
    // stops at the first differing pixel instead of reporting hundreds.
    for (int y = 2; y < at.b - 1; ++y)
        for (int x = 2; x < W - 2; ++x)
            ASSERT_EQ(Pixel(image, x, y), Pixel(expected, x, y)) << x << "," << y;
    // The glyph, by its corners, pixel for pixel; the brush around it.
    EXPECT_EQ(Pixel(image, at.gx, at.gy), 0xFF0000u);
    EXPECT_EQ(Pixel(image, at.gx + 31, at.gy), 0x00FF00u);
    EXPECT_EQ(Pixel(image, at.gx, at.gy + 31), 0x0000FFu);
    EXPECT_EQ(Pixel(image, at.gx + 31, at.gy + 31), 0xFFFF00u);
    // One pixel past the glyph on the right and one above it must show the brush, so a scaled or
    // shifted glyph fails. The room is tight: in the 35-wide Pipe the glyph covers columns 1 to
    // 32, and column 33 is the last one before the frame.
    EXPECT_EQ(Pixel(image, at.gx + 32, at.gy + 31), fill);
    EXPECT_EQ(Pixel(image, at.gx + 31, at.gy - 1), fill);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PaintTest,
                         testing::Values(PaintCase{"Add", true}, PaintCase{"Add", false},
                                         PaintCase{"Pipe", true}, PaintCase{"View", false}),
                         [](const testing::TestParamInfo<PaintCase>& info) {
                             // Builds names such as AddFocused. The text from PrintTo cannot be
                             // reused here because it contains spaces, which test names may not
                             // have.
                             return std::string(info.param.type) +
                                    (info.param.focused ? "Focused" : "Unfocused");
                         });

TEST_F(RvComponentTest, WithoutGlyphShowsFrameTitleBarAndNameOnly) {
    Choose("Sub");
    RvComponent* element = PlaceAt(QPoint(20, 20));
    ASSERT_NE(element, nullptr);
    const QImage image = element->grab().toImage();
    // The first row below the title bar, text height plus 3. From there down to the frame
    // everything must be white, since the element has the focus from being placed.
    const int b = QFontMetrics(TCanvas::DefaultFont(), element).height() + 3;
    for (int y = b; y < element->height() - 1; ++y)
        for (int x = 1; x < element->width() - 1; ++x)
            ASSERT_EQ(Pixel(image, x, y), White) << x << "," << y;
}

TEST_F(RvComponentTest, TitleWiderThanElementStartsAtOne) {
    // Half of this title is far more than half of the 30-pixel width, so the computed start is
    // negative and gets held at 1.
    Choose(TestButton("Averyverywideelementname", "30", "40"));
    RvComponent* element = PlaceAt(QPoint(20, 20));
    ASSERT_NE(element, nullptr);
    const QImage image = element->grab().toImage();
    // The text cell begins right after the title bar's left side and runs
    // over everything to the right, the bar's right side included.
    QImage expected(image.size(), QImage::Format_RGB32);
    expected.fill(White);
    {
        TCanvas canvas(&expected);
        canvas.TextOut(1, 2, element->objectName());
    }
    // Unlike the ordinary title check, this one runs up to the last column, so the text is
    // expected to cover the right-hand frame in these rows as well.
    for (int y = 2; y < 2 + QFontMetrics(TCanvas::DefaultFont(), element).height(); ++y)
        for (int x = 1; x < element->width(); ++x)
            ASSERT_EQ(Pixel(image, x, y), Pixel(expected, x, y)) << x << "," << y;
}

// ---- Selecting ------------------------------------------------------------

TEST_F(RvComponentTest, SelectingRepaintsBothAndRaisesTheNewOne) {
    Choose("Add");
    RvComponent* first = PlaceAt(QPoint(20, 20));
    RvComponent* second = PlaceAt(QPoint(200, 100));
    ASSERT_TRUE(first && second);
    // Placed elsewhere first and then moved, because a press at (45, 45) would hit the first
    // element and select it. The first now covers 20 to 69 and the second 45 to 94 in both
    // directions.
    second->move(45, 45);
    const QPoint overlap(60, 60); // in both; the first's bottom-right corner area
    const QPoint firstOnly(25, 40);
    const QPoint secondOnly(90, 90);

    QImage screen = OnScreen();
    EXPECT_EQ(DesignForm->Surface()->childAt(overlap), second);
    EXPECT_EQ(Pixel(screen, firstOnly.x(), firstOnly.y()), Silver);
    EXPECT_EQ(Pixel(screen, secondOnly.x(), secondOnly.y()), White);

    // Pressing the first brings it back to the front, white, and the second
    // turns silver on screen without anything else asking for a repaint.
    ClickWindow(firstOnly);
    // Add is still chosen on the palette, yet pressing an existing element must select it and not
    // place a third.
    EXPECT_EQ(Placed().size(), 2u);
    EXPECT_TRUE(first->hasFocus());
    screen = OnScreen();
    EXPECT_EQ(DesignForm->Surface()->childAt(overlap), first);
    EXPECT_EQ(Pixel(screen, firstOnly.x(), firstOnly.y()), White);
    EXPECT_EQ(Pixel(screen, secondOnly.x(), secondOnly.y()), Silver);
}

TEST_F(RvComponentTest, EveryButtonSelectsButOnlyTheLeftOneDrags) {
    struct Case {
        Qt::MouseButton button;
        bool drags;
        bool menu;
    } cases[] = {{Qt::LeftButton, true, false},
                 {Qt::RightButton, false, true},
                 {Qt::MiddleButton, false, false}};
    Choose("Add");
    RvComponent* element = PlaceAt(QPoint(20, 20));
    RvComponent* other = PlaceAt(QPoint(200, 20));
    ASSERT_TRUE(element && other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Takes the focus away before each turn, so that the check after the press cannot pass on
        // the focus left from the turn before.
        other->Select();
        QTest::mousePress(element, c.button, {}, QPoint(7, 8));
        EXPECT_TRUE(element->hasFocus());
        EXPECT_EQ(DragComponent, c.drags ? element : nullptr);
        if (c.drags) {
            // The pressed point is kept in the element's own coordinates; later moves are measured
            // against it.
            EXPECT_EQ(QPoint(DragX, DragY), QPoint(7, 8));
        }
        // Visibility is tested and not just the pointer, because the menu object from the
        // right-button turn may still exist, hidden, when the middle button is tried.
        EXPECT_EQ(element->PopupMenu() != nullptr && element->PopupMenu()->isVisible(), c.menu);
        if (element->PopupMenu())
            element->PopupMenu()->hide();
        QTest::mouseRelease(element, c.button, {}, QPoint(7, 8));
        EXPECT_EQ(DragComponent, nullptr);
    }
    EXPECT_EQ(element->pos(), QPoint(20, 20));
    EXPECT_EQ(Placed().size(), 2u);
}

// Back and Forward neither select an element nor end a drag: only the left,
// right and middle buttons press and release.
TEST_F(RvComponentTest, OtherMouseButtonsNeitherSelectNorEndADrag) {
    Choose("Add");
    RvComponent* element = PlaceAt(QPoint(100, 50));
    RvComponent* other = PlaceAt(QPoint(300, 50));
    ASSERT_TRUE(element && other);
    const QPoint onElement(100 + 7, 50 + 8);
    for (const Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton, Qt::ExtraButton5}) {
        SCOPED_TRACE(button);
        // The same spot is hit twice, once through the window and once directly on the element, so
        // both routes are covered. The element placed last holds the focus and must keep it.
        ClickWindow(onElement, button);
        QTest::mouseClick(element, button, {}, QPoint(7, 8));
        EXPECT_TRUE(other->hasFocus());
        EXPECT_FALSE(element->hasFocus());
        EXPECT_EQ(element->PopupMenu(), nullptr);
        EXPECT_EQ(DragComponent, nullptr);
    }

    QTest::mousePress(element, Qt::LeftButton, {}, QPoint(10, 5));
    ASSERT_EQ(DragComponent, element);
    for (const Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton}) {
        QTest::mousePress(element, button, {}, QPoint(10, 5));
        QTest::mouseRelease(element, button, {}, QPoint(10, 5));
        QTest::mouseClick(other, button, {}, QPoint(5, 5));
        EXPECT_EQ(DragComponent, element) << "the drag goes on";
    }
    QTest::mouseMove(element, QPoint(14, 9));
    // The move is 4 pixels each way from the pressed point (10, 5) to (14, 9), so the left-button
    // drag still works after the other buttons were pressed and released.
    EXPECT_EQ(element->pos(), QPoint(104, 54));
    EXPECT_TRUE(element->hasFocus());
    QTest::mouseRelease(element, Qt::LeftButton, {}, QPoint(14, 9));
    EXPECT_EQ(DragComponent, nullptr);
}

// ---- Dragging -------------------------------------------------------------

TEST_F(RvComponentTest, DragKeepsThePressedPointUnderThePointer) {
    Choose("Add");
    RvComponent* element = PlaceAt(QPoint(100, 50));
    ASSERT_NE(element, nullptr);

    QTest::mousePress(element, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(element, QPoint(14, 9));
    // Each move adds the pointer position minus the pressed point to the element's position: 100 +
    // 14 - 10 = 104 and 50 + 9 - 5 = 54.
    EXPECT_EQ(element->pos(), QPoint(104, 54));
    // No limit: beyond the window's left and top edges.
    QTest::mouseMove(element, QPoint(-150, -100));
    // From (104, 54): 104 - 150 - 10 = -56 and 54 - 100 - 5 = -51. The next move leads back in the
    // same way, -56 + 170 - 10 = 104.
    EXPECT_EQ(element->pos(), QPoint(-56, -51));
    // The pointer's position is taken in the element's own coordinates.
    QTest::mouseMove(element, QPoint(170, 110));
    EXPECT_EQ(element->pos(), QPoint(104, 54));
    QTest::mouseRelease(element, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(DragComponent, nullptr);

    // After the release nothing moves it: neither a stray move nor one with
    // another button held.
    QMouseEvent stray(QEvent::MouseMove, QPointF(40, 40), element->mapToGlobal(QPointF(40, 40)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent by hand so that the event plainly says no button is held.
    QApplication::sendEvent(element, &stray);
    QTest::mousePress(element, Qt::MiddleButton, {}, QPoint(5, 5));
    QTest::mouseMove(element, QPoint(30, 30));
    QTest::mouseRelease(element, Qt::MiddleButton, {}, QPoint(30, 30));
    EXPECT_EQ(element->pos(), QPoint(104, 54));
}

TEST_F(RvComponentTest, ReleaseOnAnyElementEndsTheDrag) {
    Choose("Add");
    RvComponent* dragged = PlaceAt(QPoint(100, 50));
    RvComponent* other = PlaceAt(QPoint(300, 50));
    ASSERT_TRUE(dragged && other);
    QTest::mousePress(dragged, Qt::LeftButton, {}, QPoint(10, 5));
    // Moves reaching another element still move the one pressed.
    QTest::mouseMove(other, QPoint(12, 5));
    // The pressed element moves by the coordinates the other one received: 100 + 12 - 10 = 102,
    // and 5 - 5 leaves the top at 50.
    EXPECT_EQ(dragged->pos(), QPoint(102, 50));
    EXPECT_EQ(other->pos(), QPoint(300, 50));
    QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(12, 5));
    EXPECT_EQ(DragComponent, nullptr);
}

TEST_F(RvComponentTest, OverflowWhileDraggingEndsTheDrag) {
    struct Case {
        const char* what;
        QPoint place;
        QPointF to;
        // In the Top case the left edge has already become 250 + 14 - 10 = 254 when the top
        // overflows, and it is not rolled back. In the Left case the failure comes first, so
        // nothing has changed.
        QPoint after; // Left is set before Top is computed
    } cases[] = {{"Left", QPoint(100, 50), QPointF(INT_MAX - 5, 9), QPoint(100, 50)},
                 {"Top", QPoint(250, 50), QPointF(14, INT_MAX - 5), QPoint(254, 50)}};
    Choose("Add");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RvComponent* element = PlaceAt(c.place);
        ASSERT_NE(element, nullptr);
        std::vector<QString> reports;
        // Starts as true, so the check below also fails if the reporter is never called.
        bool draggingWhileReported = true;
        // The report is where a message box would run its own event loop.
        ErrorReporter previous =
            Application->SetErrorReporter([&](const QString&, const QString& text) {
                reports.push_back(text);
                draggingWhileReported = DragComponent != nullptr;
            });
        QTest::mousePress(element, Qt::LeftButton, {}, QPoint(10, 5));
        // Built by hand to combine an extreme local position with an ordinary global one, with the
        // left button reported as held.
        QMouseEvent move(QEvent::MouseMove, c.to, element->mapToGlobal(QPointF(14, 9)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(element, &move);
        // The reporter refers to local variables of this turn, so the earlier one has to be back
        // before they go out of scope.
        Application->SetErrorReporter(std::move(previous));

        EXPECT_EQ(reports, std::vector<QString>{"Integer overflow."});
        // The drag must be over before the error is reported. Otherwise moves handled by a message
        // box's event loop would go on dragging the element and could overflow again.
        EXPECT_FALSE(draggingWhileReported);
        EXPECT_EQ(element->pos(), c.after);
        EXPECT_EQ(DragComponent, nullptr);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // The button is still held, but nothing drags any more.
        QTest::mouseMove(element, QPoint(30, 30));
        QTest::mouseRelease(element, Qt::LeftButton, {}, QPoint(30, 30));
        QMouseEvent stray(QEvent::MouseMove, QPointF(40, 40), element->mapToGlobal(QPointF(40, 40)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(element, &stray);
        EXPECT_EQ(element->pos(), c.after);
    }
}

// ---- Command menu ---------------------------------------------------------

static QStringList EntryTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* entry : menu->actions())
        texts << entry->text();
    return texts;
}

TEST_F(RvComponentTest, RightPressShowsTheCommandsAndChoosingOneRunsIt) {
    auto log = std::make_shared<CommandLog>();
    Choose(TestButton("Rec", "50", "50", log));
    RvComponent* element = PlaceAt(QPoint(100, 50));
    RvComponent* other = PlaceAt(QPoint(300, 70));
    ASSERT_TRUE(element && other);
    // Both elements now cover the point (140, 80), which is used further down to see which of them
    // lies in front.
    other->move(130, 70); // overlapping, in front

    QTest::mousePress(element, Qt::RightButton, {}, QPoint(5, 6));
    QMenu* menu = element->PopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->parent(), element);
    EXPECT_EQ(menu->pos(), element->mapToGlobal(QPoint(5, 6)));
    EXPECT_EQ(EntryTexts(menu), (QStringList{"Execute", "Edit", "Translate", "Randomize"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(menu->actions()[i]->data().toInt(), i);
    // The release that follows the press chooses nothing.
    QTest::mouseRelease(menu, Qt::RightButton, {}, QPoint(0, 0));
    EXPECT_TRUE(menu->isVisible());
    // Commands run from the event queue, so the queue has to be emptied before an empty log proves
    // anything.
    QApplication::processEvents();
    EXPECT_TRUE(log->executed.empty());

    // Sends the element to the back and takes its focus, so that the checks after the command show
    // it being selected and raised again.
    other->Select();
    QAction* edit = menu->actions()[1];
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(edit).center());
    EXPECT_FALSE(menu->isVisible());
    // The command runs after the menu has closed, as an event of its own.
    EXPECT_TRUE(log->executed.empty());
    QApplication::processEvents();
    // The number logged is the entry's data, its position in the command list, so Edit arrives as
    // 1.
    EXPECT_EQ(log->executed, std::vector<int>{1});
    EXPECT_TRUE(element->hasFocus());
    EXPECT_EQ(DesignForm->Surface()->childAt(QPoint(140, 80)), element);

    // The next right press builds a new menu.
    const QPointer<QMenu> old = menu;
    QTest::mousePress(element, Qt::RightButton, {}, QPoint(20, 30));
    EXPECT_TRUE(old.isNull());
    ASSERT_NE(element->PopupMenu(), nullptr);
    EXPECT_EQ(element->PopupMenu()->pos(), element->mapToGlobal(QPoint(20, 30)));
    element->PopupMenu()->hide();
}

// Entries are numbered from 0 and stop at 100 however many commands the element offers, so 500
// commands still give 101 entries, the last one carrying 100.
TEST_F(RvComponentTest, MenuHoldsAtMostOneHundredAndOneEntries) {
    struct Case {
        int commands;
        int entries;
    } cases[] = {{1, 1}, {4, 4}, {100, 100}, {101, 101}, {500, 101}};
    auto log = std::make_shared<CommandLog>();
    Choose(TestButton("Many", "50", "50", log));
    RvComponent* element = PlaceAt(QPoint(100, 50));
    ASSERT_NE(element, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        // Changed on the same placed element, since the commands are asked for again each time the
        // menu is shown.
        log->commandCount = c.commands;
        element->ShowCommandMenu(1, 1);
        ASSERT_NE(element->PopupMenu(), nullptr);
        const QList<QAction*> entries = element->PopupMenu()->actions();
        ASSERT_EQ(entries.size(), c.entries);
        EXPECT_EQ(entries.back()->data().toInt(), c.entries - 1);
        // The menus before it are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Menus are children of the element, so one that was replaced but not deleted would be
        // counted here. Pending deletions are delivered explicitly because they otherwise wait for
        // the event loop.
        EXPECT_EQ(element->findChildren<QMenu*>().size(), 1);
    }
    element->PopupMenu()->hide();
}

TEST_F(RvComponentTest, WithoutCommandZeroNoMenuAndTheOldOneGoes) {
    auto log = std::make_shared<CommandLog>();
    Choose(TestButton("Rec", "50", "50", log));
    RvComponent* element = PlaceAt(QPoint(100, 50));
    ASSERT_NE(element, nullptr);

    // The old menu is either closed with Escape first or still open when the second press arrives;
    // it has to go in both cases.
    for (const bool openWhenPressed : {false, true}) {
        SCOPED_TRACE(openWhenPressed);
        log->commandCount = 4;
        QTest::mouseClick(element, Qt::RightButton, {}, QPoint(5, 5));
        const QPointer<QMenu> old = element->PopupMenu();
        ASSERT_FALSE(old.isNull());
        if (!openWhenPressed)
            QTest::keyClick(old, Qt::Key_Escape);
        EXPECT_EQ(old->isVisible(), openWhenPressed);

        log->commandCount = 0;
        QTest::mouseClick(element, Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_EQ(element->PopupMenu(), nullptr);
        // The old menu may be deleted at once or only scheduled for it. While it still exists it
        // must at least be hidden, and the delivery of pending deletions then has to remove it.
        if (!old.isNull()) {
            EXPECT_FALSE(old->isVisible());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(old.isNull());
        // The press selects the element even though there was no menu to show.
        EXPECT_TRUE(element->hasFocus());
    }
}
