// The design window: its stored layout, placing elements, the automatic
// scrolling, the hundred-name limit and closing.

#include "DesignFixture.h"

#include "support/GuiTest.h"
#include "toolkit/Fonts.h"

#include <QScrollArea>
#include <QScrollBar>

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
    auto* scroller = DesignForm->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    QScrollBar* horizontal = scroller->horizontalScrollBar();
    QScrollBar* vertical = scroller->verticalScrollBar();
    Choose("Add");

    // Up to the right edge, inside the client area: no scroll bars.
    RvComponent* inside = PlaceAt(QPoint(382, 150));
    ASSERT_NE(inside, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());

    // Reaching beyond the right edge only.
    PlaceAt(QPoint(400, 20));
    QApplication::processEvents();
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_EQ(DesignForm->Surface()->width(), 450);

    // A press on the scrolled surface places the element under the pointer.
    horizontal->setValue(horizontal->maximum());
    ASSERT_GT(horizontal->value(), 0);
    const QPoint press(100, 120);
    ClickWindow(press);
    ASSERT_EQ(Placed().size(), 3u);
    RvComponent* placed = qobject_cast<RvComponent*>(
        DesignForm->Surface()->childAt(DesignForm->Surface()->mapFrom(DesignForm, press)));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->objectName(), "Add3");
    EXPECT_EQ(placed->mapTo(DesignForm, QPoint(0, 0)), press);
    EXPECT_EQ(placed->pos(), press + QPoint(horizontal->value(), 0));

    // Dragged back inside, the surface shrinks to the client area again.
    RvComponent* wide = qobject_cast<RvComponent*>(DesignForm->FindComponent("Add2"));
    ASSERT_NE(wide, nullptr);
    inside->move(200, 20);
    wide->move(10, 150);
    placed->move(60, 150);
    QApplication::processEvents();
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_EQ(DesignForm->Surface()->size(), scroller->viewport()->size());

    // Beyond the bottom edge.
    wide->move(10, 240);
    QApplication::processEvents();
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_FALSE(horizontal->isVisible());
}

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
    EXPECT_EQ(errors.Reports().front().title, "Ombrel");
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
