// The design window: its stored layout, placing elements, the automatic
// scrolling, the hundred-name limit and closing.

#include "DesignFixture.h"

#include "support/GuiTest.h"
#include "toolkit/Fonts.h"

#include "toolkit/ScrollSurface.h"

#include <QScrollBar>

#include <algorithm>
#include <ostream>
#include <string>

using DesignFormTest = DesignFixture;

TEST_F(DesignFormTest, StoredLayout) {
    EXPECT_EQ(DesignForm->windowTitle(), "Simulation Design");
    EXPECT_EQ(DesignForm->objectName(), "DesignForm");
    EXPECT_EQ(DesignForm->pos(), QPoint(200, 200));
    EXPECT_EQ(DesignForm->size(), QSize(440 - 8, 278 - 27));
    EXPECT_EQ(DesignForm->font().pixelSize(), 9);
    EXPECT_EQ(DesignForm->FontName(), "Small Fonts");
    EXPECT_EQ(DesignForm->font().family(), InstalledFontFamily(QStringLiteral("Small Fonts")));
    // Its own icon, 32 x 32.
    EXPECT_EQ(DesignForm->windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    EXPECT_EQ(
        DesignForm->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
        QImage(":/pictures/design.xpm").convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(DesignForm->Surface()->cursor().shape(), Qt::CrossCursor);
    // No controls of its own: nothing is registered and nothing is placed.
    EXPECT_TRUE(DesignForm->Components().empty());
    EXPECT_TRUE(Placed().empty());
    // The whole client area is the teal surface, without scroll bars.
    const QImage screen = OnScreen();
    for (const QPoint at : {QPoint(0, 0), QPoint(215, 125), QPoint(431, 250)})
        EXPECT_EQ(Pixel(screen, at.x(), at.y()), Teal) << at.x() << "," << at.y();
}

TEST_F(DesignFormTest, ArrowChosenPlacesNothing) {
    ASSERT_FALSE(PalletteForm->HasSelection());
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        ClickWindow(QPoint(50, 50), button);
    EXPECT_TRUE(Placed().empty());
    EXPECT_TRUE(DesignForm->Components().empty());
}

TEST_F(DesignFormTest, EveryButtonPlacesTheChosenTypeAtThePressPoint) {
    struct Case {
        Qt::MouseButton button;
        QPoint at;
        const char* name;
    } cases[] = {{Qt::LeftButton, {30, 40}, "Add1"},
                 {Qt::RightButton, {120, 40}, "Add2"},
                 {Qt::MiddleButton, {210, 40}, "Add3"}};
    Choose("Add");
    RvComponent* previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RvComponent* element = PlaceAt(c.at, c.button);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->objectName(), c.name);
        EXPECT_EQ(element->parentWidget(), DesignForm->Surface());
        EXPECT_TRUE(element->isVisible());
        EXPECT_TRUE(element->hasFocus());
        EXPECT_EQ(element->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(element->focusPolicy(), Qt::NoFocus);
        // A press on the window opens no command menu.
        EXPECT_EQ(element->PopupMenu(), nullptr);
        if (previous) {
            EXPECT_FALSE(previous->hasFocus());
        }
        previous = element;
        // Placing leaves the choice as it was.
        EXPECT_EQ(PalletteForm->Selected(), Button("Add"));
    }
    const QImage screen = OnScreen();
    EXPECT_EQ(Pixel(screen, 30 + 48, 40 + 48), Silver);
    EXPECT_EQ(Pixel(screen, 210 + 48, 40 + 48), White);
}

// Back, Forward and the further buttons of a many-button mouse are no presses
// at all here: clicked or double-clicked, they place nothing.
TEST_F(DesignFormTest, OtherMouseButtonsPlaceNothing) {
    Choose("Add");
    for (const Qt::MouseButton button :
         {Qt::BackButton, Qt::ForwardButton, Qt::TaskButton, Qt::ExtraButton4, Qt::ExtraButton24}) {
        SCOPED_TRACE(button);
        ClickWindow(QPoint(50, 50), button);
        QTest::mouseDClick(DesignForm->windowHandle(), button, {}, QPoint(60, 60));
        EXPECT_TRUE(Placed().empty());
    }
    EXPECT_TRUE(DesignForm->Components().empty());
    EXPECT_EQ(PalletteForm->Selected(), Button("Add"));
    EXPECT_NE(PlaceAt(QPoint(50, 50)), nullptr) << "the left button still places";
}

TEST_F(DesignFormTest, PressOnAnElementSelectsItInsteadOfPlacing) {
    Choose("View");
    RvComponent* first = PlaceAt(QPoint(20, 20));
    RvComponent* second = PlaceAt(QPoint(200, 20));
    ASSERT_TRUE(first && second);
    ClickWindow(QPoint(40, 60));
    EXPECT_EQ(Placed().size(), 2u);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(first->pos(), QPoint(20, 20));
}

TEST_F(DesignFormTest, SecondPressOfADoubleClickOnTheFreeSurfacePlacesToo) {
    Choose("Sub");
    QTest::mouseDClick(DesignForm->Surface(), Qt::LeftButton, {}, QPoint(60, 70));
    ASSERT_EQ(Placed().size(), 1u);
    EXPECT_EQ(Placed().front()->pos(), QPoint(60, 70));
}

TEST_F(DesignFormTest, ScrollsOnceElementsReachBeyondTheClientArea) {
    auto* scroller = DesignForm->findChild<TScrollSurface*>();
    ASSERT_NE(scroller, nullptr);
    QScrollBar* horizontal = scroller->horizontalScrollBar();
    QScrollBar* vertical = scroller->verticalScrollBar();
    QWidget* surface = DesignForm->Surface();
    Choose("Add");

    // Up to the right edge, inside the client area: no scroll bars.
    RvComponent* inside = PlaceAt(QPoint(382, 150));
    ASSERT_NE(inside, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());

    // Reaching beyond the right edge only, by as much as it can scroll.
    RvComponent* wide = PlaceAt(QPoint(400, 20));
    ASSERT_NE(wide, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_EQ(horizontal->maximum() - horizontal->minimum(), 450 - surface->width());

    // Scrolling moves every element by the amount scrolled; a press then
    // places the element at the press point of the client area.
    horizontal->setValue(horizontal->maximum());
    const int by = horizontal->value() - horizontal->minimum();
    ASSERT_GT(by, 0);
    EXPECT_EQ(inside->pos(), QPoint(382 - by, 150));
    EXPECT_EQ(wide->pos(), QPoint(400 - by, 20));
    EXPECT_EQ(wide->x() + wide->width(), surface->width()) << "scrolled to its right edge";
    const QPoint press(100, 120);
    RvComponent* placed = PlaceAt(press);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->objectName(), "Add3");
    EXPECT_EQ(surface->childAt(press), placed);
    EXPECT_EQ(placed->mapTo(DesignForm, QPoint(0, 0)), press);

    // Dragged back inside the part shown, the scroll bar goes.
    inside->move(200, 20);
    wide->move(10, 150);
    placed->move(60, 150);
    QApplication::processEvents();
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());

    // Beyond the bottom edge.
    wide->move(10, 240);
    QApplication::processEvents();
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_FALSE(horizontal->isVisible());
}

// Presses on the scroll bars and on the corner between them are no presses
// on the surface: they place nothing, and that frame keeps the standard
// colours.
TEST_F(DesignFormTest, PressesOnTheScrollBarsAndTheirCornerPlaceNothing) {
    auto* scroller = DesignForm->findChild<TScrollSurface*>();
    ASSERT_NE(scroller, nullptr);
    Choose("Add");
    ASSERT_NE(PlaceAt(QPoint(400, 220)), nullptr); // beyond the right and bottom edges
    QApplication::processEvents();
    QWidget* corner = scroller->cornerWidget();
    ASSERT_TRUE(corner && corner->isVisible());
    const QPoint onCorner = corner->mapTo(DesignForm, corner->rect().center());
    QScrollBar* horizontal = scroller->horizontalScrollBar();
    const QPoint onBar = horizontal->mapTo(DesignForm, horizontal->rect().center());
    const QRgb face = QApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFF;
    EXPECT_EQ(Pixel(OnScreen(), onCorner.x(), onCorner.y()), face);
    EXPECT_NE(Pixel(OnScreen(), onBar.x(), onBar.y()), Teal);

    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(button);
        ClickWindow(onCorner, button);
        QTest::mouseDClick(DesignForm->windowHandle(), button, {}, onCorner);
    }
    // (The right button opens the scroll bar's own menu.)
    ClickWindow(onBar);
    EXPECT_EQ(Placed().size(), 1u);
}

// The design window and its elements have no keyboard behaviour: with an
// element focused and scroll bars shown, no key scrolls the surface or moves
// an element.
TEST_F(DesignFormTest, NoKeyScrollsOrMovesAnything) {
    auto* scroller = DesignForm->findChild<TScrollSurface*>();
    ASSERT_NE(scroller, nullptr);
    Choose("Add");
    ASSERT_NE(PlaceAt(QPoint(30, 30)), nullptr);
    RvComponent* last = PlaceAt(QPoint(400, 220)); // beyond the right and bottom edges
    ASSERT_NE(last, nullptr);
    DesignForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(DesignForm));
    ASSERT_EQ(QApplication::focusWidget(), last);
    QScrollBar* horizontal = scroller->horizontalScrollBar();
    QScrollBar* vertical = scroller->verticalScrollBar();
    ASSERT_TRUE(horizontal->isVisible() && vertical->isVisible());
    // Room to scroll either way.
    horizontal->setValue((horizontal->minimum() + horizontal->maximum()) / 2);
    vertical->setValue((vertical->minimum() + vertical->maximum()) / 2);
    QApplication::processEvents();
    const QPoint scrolled(horizontal->value(), vertical->value());
    std::vector<QPoint> places;
    for (const RvComponent* element : Placed())
        places.push_back(element->pos());

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Right, {}},
                {Qt::Key_Right, {}},
                {Qt::Key_Down, {}},
                {Qt::Key_Left, {}},
                {Qt::Key_Up, {}},
                {Qt::Key_PageDown, {}},
                {Qt::Key_PageUp, {}},
                {Qt::Key_Home, {}},
                {Qt::Key_End, {}},
                {Qt::Key_Right, Qt::ControlModifier},
                {Qt::Key_Down, Qt::ShiftModifier},
                {Qt::Key_Space, {}},
                {Qt::Key_Return, {}}};
    for (const auto& k : keys)
        QTest::keyClick(DesignForm->windowHandle(), k.key, k.modifiers);
    QApplication::processEvents();
    EXPECT_EQ(QPoint(horizontal->value(), vertical->value()), scrolled);
    std::vector<QPoint> after;
    for (const RvComponent* element : Placed())
        after.push_back(element->pos());
    EXPECT_EQ(after, places);
    EXPECT_EQ(QApplication::focusWidget(), last);
}

// However far an element is dragged past an edge of the design window, scroll
// bars appear and lead to it, it can be dragged back, and then they go.
struct DraggedPast {
    const char* edge;
    QPoint to;                 // where the drag takes the element, wholly out of sight
    bool horizontal, vertical; // the scroll bars that then appear
};

void PrintTo(const DraggedPast& c, std::ostream* os) {
    *os << c.edge;
}

class DraggedPastAnEdgeTest : public DesignFixture,
                              public testing::WithParamInterface<DraggedPast> {
protected:
    // Moves the real pointer from one point of the client area to another in
    // a few steps, the left button held, and checks that the dragged element
    // stays under it without anything scrolling.
    void DragTo(RvComponent* element, QPoint grip, QPoint to) {
        const QPoint from = element->pos() + grip;
        const QPoint scrolled = Scrolled();
        QTest::mousePress(DesignForm->windowHandle(), Qt::LeftButton, {}, from);
        ASSERT_EQ(DragComponent, element);
        for (int i = 1; i <= 5; ++i) {
            const QPoint at = from + (to + grip - from) * i / 5;
            QTest::mouseMove(DesignForm->windowHandle(), at);
            EXPECT_EQ(element->pos(), at - grip) << "step " << i;
            EXPECT_EQ(Scrolled(), scrolled) << "step " << i;
        }
        QTest::mouseRelease(DesignForm->windowHandle(), Qt::LeftButton, {}, to + grip);
        EXPECT_EQ(DragComponent, nullptr);
        QApplication::processEvents();
    }
    // Clicks the scroll bar's arrow toward one end until it gets there.
    static void ClickToEnd(QScrollBar* bar, bool toMinimum) {
        const int thickness = bar->orientation() == Qt::Horizontal ? bar->height() : bar->width();
        const QPoint half(thickness / 2, thickness / 2);
        const QPoint arrow = toMinimum ? half : bar->rect().bottomRight() - half;
        for (int i = 0; i < 100 && bar->value() != (toMinimum ? bar->minimum() : bar->maximum());
             ++i)
            QTest::mouseClick(bar, Qt::LeftButton, {}, arrow);
    }
    static TScrollSurface* Scroller() { return DesignForm->findChild<TScrollSurface*>(); }
    static QPoint Scrolled() {
        return {Scroller()->horizontalScrollBar()->value(),
                Scroller()->verticalScrollBar()->value()};
    }
};

TEST_P(DraggedPastAnEdgeTest, ScrollBarsLeadToItAndGoOnceItIsBack) {
    const DraggedPast& c = GetParam();
    QScrollBar* horizontal = Scroller()->horizontalScrollBar();
    QScrollBar* vertical = Scroller()->verticalScrollBar();
    QWidget* surface = DesignForm->Surface();
    const QPoint grip(10, 5);
    Choose("Add");
    // Another element, which stays in sight however far the view scrolls.
    RvComponent* other = PlaceAt(QPoint(220, 100));
    RvComponent* element = PlaceAt(QPoint(80, 60));
    ASSERT_TRUE(other && element);

    DragTo(element, grip, c.to);
    EXPECT_EQ(element->pos(), c.to) << "nothing limits the position";
    EXPECT_FALSE(surface->rect().intersects(element->geometry()));
    EXPECT_EQ(horizontal->isVisible(), c.horizontal);
    EXPECT_EQ(vertical->isVisible(), c.vertical);

    // The scroll bars' arrows lead to it: every element moves by the amount
    // scrolled, and it comes into sight whole.
    if (c.horizontal)
        ClickToEnd(horizontal, c.to.x() < 0);
    if (c.vertical)
        ClickToEnd(vertical, c.to.y() < 0);
    const QPoint by = Scrolled();
    EXPECT_NE(by, QPoint(0, 0));
    EXPECT_EQ(element->pos(), c.to - by);
    EXPECT_EQ(other->pos(), QPoint(220, 100) - by);
    EXPECT_TRUE(surface->rect().contains(element->geometry()))
        << element->x() << "," << element->y() << " in " << surface->width() << "x"
        << surface->height();
    const QImage scrolled = OnScreen();
    EXPECT_EQ(Pixel(scrolled, element->x() + 48, element->y() + 48), White);
    EXPECT_EQ(Pixel(scrolled, other->x() + 48, other->y() + 48), Silver);

    // Dragged back, with nothing left beyond any edge: the scroll bars go,
    // and nothing else moves.
    const QPoint back(40, 160);
    DragTo(element, grip, back);
    EXPECT_EQ(element->pos(), back);
    EXPECT_EQ(other->pos(), QPoint(220, 100) - by);
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    const QImage home = OnScreen();
    EXPECT_EQ(Pixel(home, back.x() + 48, back.y() + 48), White);
    EXPECT_EQ(Pixel(home, other->x() + 48, other->y() + 48), Silver);
}

INSTANTIATE_TEST_SUITE_P(DesignFormTest, DraggedPastAnEdgeTest,
                         testing::Values(DraggedPast{"left", {-90, 60}, true, false},
                                         DraggedPast{"top", {80, -60}, false, true},
                                         DraggedPast{"left and top", {-60, -55}, true, true},
                                         DraggedPast{"right", {440, 60}, true, false},
                                         DraggedPast{"bottom", {80, 260}, false, true}),
                         [](const testing::TestParamInfo<DraggedPast>& info) {
                             std::string name = info.param.edge;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(DesignFormTest, HundredNamesPerTypeThenTheMessage) {
    Choose("Add");
    for (int i = 0; i < 100; ++i) {
        RvComponent* element = PlaceAt(QPoint(200, 100));
        ASSERT_NE(element, nullptr);
        // Out of the way, so that the next press lands on the free surface.
        element->move(-100, -100);
    }
    ASSERT_EQ(Placed().size(), 100u);
    RvComponent* last = qobject_cast<RvComponent*>(DesignForm->FindComponent("Add100"));
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(last->hasFocus());
    const auto components = DesignForm->Components().size();

    ErrorRecorder errors;
    // On the free surface, away from the others.
    ClickWindow(QPoint(380, 200));
    ClickWindow(QPoint(300, 200));
    EXPECT_EQ(errors.Texts(), (std::vector<QString>{"A component named Add100 already exists.",
                                                    "A component named Add100 already exists."}));
    EXPECT_EQ(errors.Reports().front().title, "ombrel");
    EXPECT_EQ(Placed().size(), 100u);
    EXPECT_EQ(DesignForm->Components().size(), components);
    EXPECT_EQ(DesignForm->FindComponent("Add100"), last);
    EXPECT_EQ(last->GetElement()->FindProperty("name")->GetValue(), "Add100");
    EXPECT_TRUE(last->hasFocus());

    Choose("Sub");
    RvComponent* sub = PlaceAt(QPoint(380, 200));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->objectName(), "Sub1");
    EXPECT_EQ(errors.Texts().size(), 2u);
}

TEST_F(DesignFormTest, ClosingMinimisesAndKeepsTheElements) {
    Choose("Pipe");
    RvComponent* element = PlaceAt(QPoint(40, 30));
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(DesignForm->close());
    EXPECT_TRUE(DesignForm->isMinimized());
    EXPECT_FALSE(DesignForm->isHidden());
    EXPECT_EQ(Application->MainForm(), PalletteForm); // the run goes on
    DesignForm->showNormal();
    EXPECT_FALSE(DesignForm->isMinimized());
    EXPECT_EQ(Placed(), std::vector<RvComponent*>{element});
    EXPECT_EQ(element->pos(), QPoint(40, 30));
}
