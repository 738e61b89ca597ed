// What assistive tools learn of the editor's four windows through Qt's
// accessibility interfaces: names, roles and states, the press action, and
// the inspector's cells. tests/a11y checks the same over AT-SPI.

#include "app/CtrlForm.h"
#include "app/Startup.h"
#include "design/DsgnForm.h"
#include "design/RvComp.h"
#include "inspector/InspForm.h"
#include "palette/PalForm.h"
#include "support/EditorDriver.h"
#include "support/GuiTest.h"
#include "toolkit/ComboBox.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"
#include "toolkit/StrGrid.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A missing interface is recorded as a failure but does not end the test, and null comes back, so
// callers test the result or return a value of their own. The object itself must exist. Qt keeps
// the interface in its registry, so callers leave freeing it to Qt.
QAccessibleInterface* Interface(QObject* object) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(found, nullptr) << object->objectName().toStdString();
    return found;
}

std::string Text(QObject* object, QAccessible::Text which = QAccessible::Name) {
    QAccessibleInterface* found = Interface(object);
    return found ? found->text(which).toStdString() : "<no interface>";
}

QAccessible::Role Role(QObject* object) {
    QAccessibleInterface* found = Interface(object);
    return found ? found->role() : QAccessible::NoRole;
}

// With no interface every flag comes back clear, so a check that a flag is false would pass; the
// failure recorded by Interface is what still marks the test.
QAccessible::State State(QObject* object) {
    QAccessibleInterface* found = Interface(object);
    return found ? found->state() : QAccessible::State();
}

// Each table row as it reads cell by cell. Qt tells a table's interface of
// removed rows only while an assistive tool listens, which none does here:
// its cells would stand for rows gone, so each reading starts afresh (the
// AT-SPI check reads the same table live).
std::vector<std::vector<std::string>> Cells(TStringGrid* grid) {
    std::vector<std::vector<std::string>> rows;
    // Asking for the old interface only serves to get its id and drop it from Qt's registry; the
    // query after it then builds a new one. Interfaces of this grid taken before a call are gone
    // afterwards and must not be used again.
    if (QAccessibleInterface* earlier = QAccessible::queryAccessibleInterface(grid))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
    QAccessibleInterface* found = Interface(grid);
    QAccessibleTableInterface* table = found ? found->tableInterface() : nullptr;
    if (!table) {
        ADD_FAILURE() << "no table interface";
        return rows;
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        std::vector<std::string> texts;
        for (int col = 0; col < table->columnCount(); ++col) {
            QAccessibleInterface* cell = table->cellAt(row, col);
            texts.push_back(cell ? cell->text(QAccessible::Name).toStdString() : "<no cell>");
        }
        rows.push_back(texts);
    }
    return rows;
}

// Each test runs on its own set of windows: gtest builds a fresh fixture for every test, StartUp
// makes the forms and DestroyForms ends them. The global form pointers are therefore good only
// inside a test body, and no choice, element or page carries over to the next test.
class AccessibilityTest : public ::testing::Test {
protected:
    AccessibilityTest() { StartUp(*Application); }
    ~AccessibilityTest() override { Application->DestroyForms(); }

    // The button's press action, as a screen reader's activate command; it
    // runs from the event loop.
    static void PressAction(TSpeedButton* button) {
        QAccessibleInterface* found = Interface(button);
        // An ASSERT in a helper leaves only the helper. The test goes on, so its own checks
        // afterwards still run and may fail as well.
        ASSERT_NE(found, nullptr);
        QAccessibleActionInterface* actions = found->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(20);
    }

    // Runs a named action of the object's interface, as an assistive tool
    // does; the toolkit runs it from the event loop.
    static void Act(QObject* object, const QString& name) {
        QAccessibleInterface* found = Interface(object);
        ASSERT_NE(found, nullptr);
        QAccessibleActionInterface* actions = found->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(name)) << name.toStdString();
        actions->doAction(name);
        QCoreApplication::processEvents();
    }

    // The chain of objects an assistive tool gets asking each one in turn
    // for its child at the global point, from the palette's panel down.
    static std::vector<QAccessibleInterface*> AtPoint(QPoint global) {
        std::vector<QAccessibleInterface*> chain;
        QAccessibleInterface* at = Interface(PalletteForm->CtlPanel);
        // Goes one level down per turn until childAt gives null. The panel itself is left out: the
        // front of the chain is the panel's child at that point, the back the innermost object.
        // The chain is empty when the point meets no child or the panel has no interface.
        while (at && (at = at->childAt(global.x(), global.y())))
            chain.push_back(at);
        return chain;
    }

    // Members are built before the constructor's body and destroyed after the destructor's, so the
    // recorder exists before StartUp runs and until after DestroyForms.
    ErrorRecorder FErrors;
};

TEST_F(AccessibilityTest, WindowsAreFramesNamedByTheirCaptions) {
    const struct {
        TForm* form;
        const char* caption;
    } windows[] = {{ControlForm, "Ombrel"},
                   {PalletteForm, "Torvane - Pallette"},
                   {DesignForm, "Simulation Design"},
                   {InspectorForm, "Object Inspector"}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.caption);
        EXPECT_EQ(Role(w.form), QAccessible::Window);
        EXPECT_EQ(Text(w.form), w.caption);
    }
}

// Minimised, as a group, the windows keep their names and are not showing,
// nor are their controls; restored, they are again.
TEST_F(AccessibilityTest, MinimisedWindowsKeepTheirNamesAndAreNotShowing) {
    const std::pair<TForm*, const char*> windows[] = {{ControlForm, "Ombrel"},
                                                      {PalletteForm, "Torvane - Pallette"},
                                                      {DesignForm, "Simulation Design"},
                                                      {InspectorForm, "Object Inspector"}};
    // Minimising comes first and restoring second, so the second pass shows that the names and
    // states come back. Only ControlForm is told to change; the other three have to follow it.
    for (const bool minimised : {true, false}) {
        if (minimised)
            ControlForm->showMinimized();
        else
            ControlForm->showNormal();
        QTest::qWait(20);
        for (const auto& [form, caption] : windows) {
            SCOPED_TRACE(std::string(caption) + (minimised ? " minimised" : " restored"));
            ASSERT_EQ(form->isMinimized(), minimised);
            EXPECT_EQ(Text(form), caption);
            EXPECT_EQ(State(form).offscreen, minimised);
            EXPECT_EQ(Interface(form)->rect().isEmpty(), minimised);
        }
        EXPECT_EQ(State(ControlForm->SpdBtn[0]).offscreen, minimised);
    }
}

TEST_F(AccessibilityTest, ControlButtonsArePushButtonsNamedByTheirNumbers) {
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i + 1);
        TSpeedButton* button = ControlForm->SpdBtn[i];
        EXPECT_EQ(Role(button), QAccessible::Button);
        // Indexes start at 0 and names at 1: SpdBtn[0] reads "1" and SpdBtn[11] reads "12".
        EXPECT_EQ(Text(button), std::to_string(i + 1));
        EXPECT_EQ(Text(button, QAccessible::Description), "Tool button");
        // Without a group they never stay down.
        EXPECT_FALSE(State(button).checkable);
        EXPECT_FALSE(State(button).checked);
    }
}

TEST_F(AccessibilityTest, PaletteButtonsGoByTheirHintsAndTheChoiceIsTheCheckedOne) {
    EXPECT_EQ(Text(PalletteForm->BtnArrow), "No element");
    EXPECT_EQ(Text(PalletteForm->SpeedButtonProto), "Placeholder");
    EXPECT_EQ(Text(PalletteForm->SpeedButtonProto, QAccessible::Description),
              "Stands for no element");
    EXPECT_TRUE(State(PalletteForm->BtnArrow).checkable);
    // FormCreate ends by choosing the arrow, through PageControlSelectorChange, so the arrow is
    // down before anything is clicked.
    EXPECT_TRUE(State(PalletteForm->BtnArrow).checked);
    for (const char* hint : {"Add", "Sub", "Mul", "Pipe", "View"}) {
        SCOPED_TRACE(hint);
        RvBtnElement* button = PaletteButton(hint);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Role(button), QAccessible::Button);
        // The name read here is the element's "name" property, which AddElemToTabSheet sets as the
        // button's hint.
        EXPECT_EQ(Text(button), hint);
        EXPECT_TRUE(State(button).checkable);
        EXPECT_FALSE(State(button).checked);
    }

    ChooseOnPalette("Mul");
    EXPECT_TRUE(State(PaletteButton("Mul")).checked);
    EXPECT_FALSE(State(PalletteForm->BtnArrow).checked);
    // Mul is on the first page and Pipe on the second. OnAnyButtonClick lifts the button kept in
    // FSelected before it presses the next one, so the choice stays single across pages too.
    ChooseOnPalette("Pipe");
    EXPECT_TRUE(State(PaletteButton("Pipe")).checked);
    EXPECT_FALSE(State(PaletteButton("Mul")).checked);
}

TEST_F(AccessibilityTest, PressActionChoosesAsAClickDoesButNotOnADisabledButton) {
    RvBtnElement* sub = PaletteButton("Sub");
    RvBtnElement* mul = PaletteButton("Mul");
    ASSERT_TRUE(sub && mul);

    PressAction(sub);
    EXPECT_EQ(PalletteForm->Selected(), sub);
    EXPECT_TRUE(State(sub).checked);
    EXPECT_FALSE(State(PalletteForm->BtnArrow).checked);

    mul->setEnabled(false);
    PressAction(mul);
    EXPECT_EQ(PalletteForm->Selected(), sub);
    EXPECT_FALSE(State(mul).checked);

    // The arrow is no element: choosing it lifts Sub and sets FSelected to null, which
    // HasSelection reports as false.
    PressAction(PalletteForm->BtnArrow);
    EXPECT_FALSE(PalletteForm->HasSelection());
    EXPECT_TRUE(State(PalletteForm->BtnArrow).checked);
    EXPECT_FALSE(State(sub).checked);
    EXPECT_TRUE(FErrors.Texts().empty());
}

TEST_F(AccessibilityTest, PlacedElementsAreGraphicsOnTheSurfaceNamedAfterThemselves) {
    RvComponent* add1 = PlaceOnDesign("Add", {10, 10});
    RvComponent* add2 = PlaceOnDesign("Add", {100, 10});
    RvComponent* sub1 = PlaceOnDesign("Sub", {10, 100});
    ASSERT_TRUE(add1 && add2 && sub1);
    QAccessibleInterface* surface = Interface(DesignForm->Surface());
    ASSERT_NE(surface, nullptr);

    // Names count up per type, so the first Sub is Sub1 although two elements came before it. Only
    // Sub1 expects the focus, because placing an element focuses it and Sub1 was placed last.
    const struct {
        RvComponent* element;
        const char* name;
        const char* type;
        bool focused;
    } placed[] = {{add1, "Add1", "Add element", false},
                  {add2, "Add2", "Add element", false},
                  {sub1, "Sub1", "Sub element", true}};
    for (const auto& p : placed) {
        SCOPED_TRACE(p.name);
        QAccessibleInterface* element = Interface(p.element);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->role(), QAccessible::Graphic);
        EXPECT_EQ(element->text(QAccessible::Name).toStdString(), p.name);
        EXPECT_EQ(element->text(QAccessible::Description).toStdString(), p.type);
        EXPECT_EQ(element->state().focused, p.focused);
        EXPECT_FALSE(element->state().invisible);
        // Reached from the surface, where a screen reader walks down to it.
        EXPECT_GE(surface->indexOfChild(element), 0);
        EXPECT_EQ(element->parent(), surface);
    }
}

TEST_F(AccessibilityTest, InspectorGridReadsTheFocusedElementCellByCell) {
    TStringGrid* grid = InspectorForm->StringGridProperties;
    const struct {
        TStringGrid* grid;
        const char* name;
    } grids[] = {{grid, "Properties"},
                 {InspectorForm->StringGridInput, "Input"},
                 {InspectorForm->StringGridOutput, "Output"}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(Role(g.grid), QAccessible::Table);
        EXPECT_EQ(Text(g.grid), g.name);
    }
    QLineEdit* nameBox = InspectorForm->ComboBoxItemSelection->lineEdit();
    EXPECT_EQ(Text(nameBox), "Element name");

    using Rows = std::vector<std::vector<std::string>>;
    RvComponent* add1 = PlaceOnDesign("Add", {10, 10});
    EXPECT_EQ(Cells(grid), (Rows{{"name", "Add1"}, {"param1", "1"}, {"param2", "2"}}));
    EXPECT_EQ(Text(nameBox, QAccessible::Value), "Add1");
    PlaceOnDesign("Sub", {100, 10});
    // Add has its name and two parameters, Sub only its name; the exact comparison after placing
    // Sub also shows that no row of Add1 is left behind.
    EXPECT_EQ(Cells(grid), (Rows{{"name", "Sub1"}}));

    // Back to Add1, and its param1 edited from the keyboard: the editor goes
    // by its row's heading, and the cell reads what is typed at once.
    ASSERT_NE(add1, nullptr);
    // Placing Sub1 made it the inspected element. The click lands at the left edge, half way down
    // the 50 by 50 pixels of Add1, and brings its three rows back.
    QTest::mouseClick(add1, Qt::LeftButton, {}, QPoint(5, 25));
    ASSERT_EQ(Cells(grid).size(), 3u);
    SetFocusTo(grid);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    QLineEdit* editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor), "param1");
    // The cell ends up as "7", not "17": typing replaces the old value 1, and it shows before
    // Return has been pressed to finish the edit.
    QTest::keyClicks(editor, "7");
    EXPECT_EQ(Cells(grid)[1], (std::vector<std::string>{"param1", "7"}));

    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Return);
    // The editor is asked for again rather than reusing the earlier pointer, which belonged to the
    // edit that Return ended.
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(Text(grid->InplaceEditor()), "name");
}

TEST_F(AccessibilityTest, CoveredPrototypesAreNotShowingAndAPointFindsTheControlOnTop) {
    // The prototypes lie under the page control shown, at the same place.
    for (QWidget* proto : std::initializer_list<QWidget*>{PalletteForm->PageControlProto,
                                                          PalletteForm->TabSheetProto,
                                                          PalletteForm->SpeedButtonProto}) {
        SCOPED_TRACE(proto->objectName().toStdString());
        // Qt's own isVisible is true for a widget that others cover, so it cannot tell these
        // apart; the offscreen flag has to.
        ASSERT_TRUE(proto->isVisible());
        EXPECT_TRUE(State(proto).offscreen);
    }
    // BuildAll stores each page control as the data of its selector entry, so entry 0 is the first
    // page, the one FormCreate shows.
    TPageControl* function = PalletteForm->PageControlSelector->itemData(0).value<TPageControl*>();
    ASSERT_NE(function, nullptr);
    EXPECT_FALSE(State(function).offscreen);
    EXPECT_FALSE(State(PalletteForm->BtnArrow).offscreen);

    // The "Complex" sheet is in front, with Mul at its left: where the
    // placeholder button of the prototype lies too.
    RvBtnElement* mul = PaletteButton("Mul");
    ASSERT_TRUE(mul && mul->isVisible());
    std::vector<QAccessibleInterface*> chain = AtPoint(mul->mapToGlobal(mul->rect().center()));
    ASSERT_FALSE(chain.empty());
    // Page controls are children of CtlPanel, so the one shown must be the first step of the chain
    // and the button its end. A prototype answering in its place would show as a different front.
    EXPECT_EQ(chain.front()->object(), function);
    EXPECT_EQ(chain.back()->object(), mul);

    QTabBar* tabs = function->tabBar();
    chain = AtPoint(tabs->mapToGlobal(tabs->tabRect(0).center()));
    ASSERT_FALSE(chain.empty());
    // A tab is drawn by the tab bar and is no widget, so it is recognised by role and name instead
    // of by its object.
    EXPECT_EQ(chain.back()->role(), QAccessible::PageTab);
    EXPECT_EQ(chain.back()->text(QAccessible::Name).toStdString(), "Simple");

    // Another page in front: its controls answer, the hidden ones do not.
    PalletteForm->PageControlSelector->setCurrentIndex(1);
    // The index alone is not enough: this slot shows the chosen page control, hides the rest and
    // goes back to the arrow. FormCreate makes the same two calls in the same order.
    PalletteForm->PageControlSelectorChange();
    RvBtnElement* pipe = PaletteButton("Pipe");
    ASSERT_TRUE(pipe && pipe->isVisible());
    chain = AtPoint(pipe->mapToGlobal(pipe->rect().center()));
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.back()->object(), pipe);
}

TEST_F(AccessibilityTest, PageTabListsHoldTheirTabsOnly) {
    TPageControl* function = PalletteForm->PageControlSelector->itemData(0).value<TPageControl*>();
    ASSERT_NE(function, nullptr);
    QAccessibleInterface* list = Interface(function->tabBar());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    // Not the tab bar's two scroll buttons: the second tab is "2 of 2".
    ASSERT_EQ(list->childCount(), 2);
    const char* names[] = {"Simple", "Complex"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        QAccessibleInterface* tab = list->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name).toStdString(), names[i]);
        EXPECT_EQ(list->indexOfChild(tab), i);
        EXPECT_EQ(tab->parent(), list);
        // AddElemToPageControl makes every sheet active as it creates it, so the last one made,
        // "Complex", is in front at the start.
        EXPECT_EQ(tab->state().selected, i == 1);
    }

    // Pressing a tab shows its sheet, as a click on it does.
    QAccessibleActionInterface* press = list->child(0)->actionInterface();
    ASSERT_NE(press, nullptr);
    // The press takes effect within the call: the results are read straight away, with no turn of
    // the event loop as the buttons' press needs.
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(function->ActivePage()->Caption().toStdString(), "Simple");
    EXPECT_TRUE(list->child(0)->state().selected);
    EXPECT_TRUE(PaletteButton("Add")->isVisible());
}

TEST_F(AccessibilityTest, PlaceElementPlacesTheChosenTypeWhereNothingStands) {
    QWidget* surface = DesignForm->Surface();
    // With the arrow chosen nothing is placed.
    Act(surface, "Place element");
    EXPECT_TRUE(surface->findChildren<RvComponent*>().isEmpty());

    ChooseOnPalette("Add");
    RvComponent* before = PlaceOnDesign("Add", {10, 10});
    ASSERT_NE(before, nullptr);
    std::vector<RvComponent*> placed{before};
    for (int i = 0; i < 4; ++i) {
        Act(surface, "Place element");
        // The new element is found by the focus it receives. Had nothing been placed, the focus
        // would still be on the previous element, which the check against placed.back() catches.
        auto* now = qobject_cast<RvComponent*>(QApplication::focusWidget());
        ASSERT_NE(now, nullptr);
        ASSERT_NE(now, placed.back());
        placed.push_back(now);
    }
    // Named and sized like any other, selected, within the part shown, and
    // never on another one.
    const QRect shown = surface->rect();
    // One element placed by PlaceOnDesign and four by the action give Add1 to Add5. Comparing each
    // with those before it covers every pair once, ten in all.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed[i]->objectName().toStdString(), "Add" + std::to_string(i + 1));
        EXPECT_EQ(placed[i]->size(), QSize(50, 50));
        EXPECT_TRUE(shown.contains(placed[i]->geometry()));
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(placed[i]->geometry().intersects(placed[j]->geometry())) << j;
    }
    // Add1 starts at x 10 and is 50 wide, and a gap of 10 is kept: 10 + 50 + 10 = 70, in the same
    // row.
    EXPECT_EQ(placed[1]->pos(), QPoint(70, 10));
    EXPECT_EQ(InspectorForm->ComboBoxItemSelection->currentText().toStdString(), "Add5");
    EXPECT_TRUE(FErrors.Texts().empty());
}

// Scrolled to an element beyond the left and top edges, the free spot is in
// the part shown, beside that element.
TEST_F(AccessibilityTest, PlaceElementPlacesInThePartShownWhenScrolled) {
    QWidget* surface = DesignForm->Surface();
    auto* scroller = DesignForm->findChild<QAbstractScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    RvComponent* far = PlaceOnDesign("Add", {10, 10});
    ASSERT_NE(far, nullptr);
    // Negative coordinates put the element beyond the left and top edges, which the scroll bars
    // can reach only once the events have been processed and their ranges have grown.
    far->move(-300, -200);
    QApplication::processEvents();
    for (QScrollBar* bar : {scroller->horizontalScrollBar(), scroller->verticalScrollBar()})
        bar->setValue(bar->minimum());
    // Positions are relative to the part shown, so at the minimum of both bars the far element
    // reads (0, 0) although it was moved to (-300, -200).
    ASSERT_EQ(far->pos(), QPoint(0, 0));

    Act(surface, "Place element");
    auto* placed = qobject_cast<RvComponent*>(QApplication::focusWidget());
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed, far);
    // The far element covers x 0 to 49, and the gap of 10 gives 0 + 50 + 10 = 60. The top is 10,
    // not the element's own 0.
    EXPECT_EQ(placed->pos(), QPoint(60, 10));
    EXPECT_TRUE(surface->rect().contains(placed->geometry()));
    EXPECT_TRUE(FErrors.Texts().empty());
}

// Showing is what the user can see: not an element scrolled out of the part
// of the design window shown, nor a cell of a table on a sheet not shown,
// which has no place on the screen at all.
TEST_F(AccessibilityTest, ShowingAreOnlyThePlacedElementsAndCellsInSight) {
    RvComponent* add1 = PlaceOnDesign("Add", {10, 10});
    RvComponent* sub1 = PlaceOnDesign("Sub", {100, 10});
    ASSERT_TRUE(add1 && sub1);
    auto* scroller = DesignForm->findChild<QAbstractScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    const auto showing = [](QAccessibleInterface* object) {
        const QAccessible::State state = object->state();
        return !state.invisible && !state.offscreen;
    };
    const auto cell = [](TStringGrid* grid) {
        QAccessibleInterface* table = Interface(grid);
        QAccessibleInterface* found = table ? table->tableInterface()->cellAt(0, 1) : nullptr;
        EXPECT_NE(found, nullptr) << grid->objectName().toStdString();
        return found;
    };
    // The two cell interfaces are fetched once and kept through all steps, so that the same
    // objects must report each change. Cells must not be called on these grids meanwhile, as it
    // deletes the table's interface.
    QAccessibleInterface* properties = cell(InspectorForm->StringGridProperties);
    QAccessibleInterface* input = cell(InspectorForm->StringGridInput);
    ASSERT_TRUE(properties && input);
    // The place of the Properties table in screen coordinates, like the rectangles the cells
    // report. It serves for both tables and is worked out once, so the inspector must not move
    // during the steps.
    const QRect grid(InspectorForm->StringGridProperties->mapToGlobal(QPoint(0, 0)),
                     InspectorForm->StringGridProperties->size());
    // The steps build on each other and cannot be reordered: Sub1 is in sight in the last one only
    // because the view is still scrolled to it from the step before.
    const struct {
        const char* step;
        std::function<void()> act;
        bool add1, sub1, propertiesCell, inputCell;
    } steps[] = {
        {"as placed", [] {}, true, true, true, false},
        {"Sub1 moved far right, out of the part shown", [&] { sub1->move(3000, 10); }, true, false,
         true, false},
        {"scrolled to Sub1, Add1 out of the part shown",
         [&] {
             // Sub1 at x 3000 is the rightmost element, so the end of the scroll range brings it
             // into sight and leaves Add1 far to the left.
             QScrollBar* bar = scroller->horizontalScrollBar();
             bar->setValue(bar->maximum());
         },
         false, true, true, false},
        {"the sheet Input shown",
         [] { InspectorForm->PageControl->SetActivePage(InspectorForm->TabSheetInput); }, false,
         true, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        QApplication::processEvents();
        EXPECT_EQ(showing(Interface(add1)), step.add1);
        EXPECT_EQ(showing(Interface(sub1)), step.sub1);
        EXPECT_EQ(showing(properties), step.propertiesCell);
        EXPECT_EQ(showing(input), step.inputCell);
        // Both tables stand at the same place, where only one is seen.
        EXPECT_EQ(grid.contains(properties->rect()), step.propertiesCell);
        // Out of sight a cell has an empty rectangle, not its old place: otherwise both tables
        // would claim the same spot of the screen.
        EXPECT_EQ(properties->rect().isEmpty(), !step.propertiesCell);
        EXPECT_EQ(grid.contains(input->rect()), step.inputCell);
        EXPECT_EQ(input->rect().isEmpty(), !step.inputCell);
    }
}

TEST_F(AccessibilityTest, PlaceElementReportsTheHundredAndFirstOfAType) {
    ChooseOnPalette("Sub");
    QWidget* surface = DesignForm->Surface();
    for (int i = 0; i < 100; ++i)
        Act(surface, "Place element");
    ASSERT_EQ(surface->findChildren<RvComponent*>().size(), 100);
    EXPECT_TRUE(FErrors.Texts().empty());
    Act(surface, "Place element");
    EXPECT_EQ(surface->findChildren<RvComponent*>().size(), 100);
    ASSERT_EQ(FErrors.Texts().size(), 1u);
    // The refused element is reported under the name Sub100, not Sub101: the numbers end at 100,
    // and that name is taken.
    EXPECT_EQ(FErrors.Texts()[0].toStdString(), "A component named Sub100 already exists.");
}

TEST_F(AccessibilityTest, PlacedElementsAreSelectedAndShowTheirCommandsByTheirActions) {
    RvComponent* add1 = PlaceOnDesign("Add", {10, 10});
    RvComponent* add2 = PlaceOnDesign("Add", {100, 10});
    ASSERT_TRUE(add1 && add2);

    Act(add1, "Select");
    EXPECT_EQ(QApplication::focusWidget(), add1);
    EXPECT_EQ(InspectorForm->ComboBoxItemSelection->currentText().toStdString(), "Add1");
    // Selecting by the action must leave no drag under way, as there is no mouse release to end
    // one.
    EXPECT_EQ(DragComponent, nullptr);

    Act(add2, "Show commands");
    EXPECT_EQ(QApplication::focusWidget(), add2);
    QMenu* menu = add2->PopupMenu();
    ASSERT_NE(menu, nullptr);
    // Act has already returned while the menu is up, so showing it does not block the caller until
    // an entry is picked.
    ASSERT_TRUE(menu->isVisible());
    std::vector<std::string> entries;
    for (QAction* entry : menu->actions())
        entries.push_back(entry->text().toStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{"Execute", "Edit", "Translate", "Randomize"}));
    // Read and chosen with the keys: the menu has them.
    QTest::keyClick(menu, Qt::Key_Down);
    // No entry is active when the menu opens, so the first Down reaches Execute, the first entry,
    // and the second Down reaches Edit.
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->text().toStdString(), "Execute");
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->activeAction()->text().toStdString(), "Edit");
    QTest::keyClick(menu, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), add2);
    EXPECT_TRUE(FErrors.Texts().empty());
}

// A mouse user never has two command menus up: neither has a tool that
// asks for them by the elements' actions, one after the other, and the
// application lists only the one shown.
TEST_F(AccessibilityTest, OneCommandMenuIsUpAtATime) {
    std::vector<RvComponent*> placed;
    for (const int x : {10, 100, 190})
        placed.push_back(PlaceOnDesign("Add", {x, 10}));
    ASSERT_EQ(std::count(placed.begin(), placed.end(), nullptr), 0);
    // Looks through all top-level widgets, since a menu is a window of its own and one left open
    // for another element would not be found from the element asked.
    const auto shown = [] {
        std::vector<QMenu*> menus;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->isVisible())
                menus.push_back(menu);
        return menus;
    };
    const auto listed = [] {
        QAccessibleInterface* application = Interface(qApp);
        int menus = 0;
        for (int i = 0; i < application->childCount(); ++i)
            if (QAccessibleInterface* child = application->child(i))
                menus += child->role() == QAccessible::PopupMenu;
        return menus;
    };
    // The repeated placed[2] asks for a menu that is already up, and the last entry goes back to
    // one closed earlier. Each must leave one menu.
    for (RvComponent* element : {placed[0], placed[1], placed[2], placed[2], placed[0]}) {
        SCOPED_TRACE(element->objectName().toStdString());
        Act(element, "Show commands");
        EXPECT_EQ(shown(), std::vector<QMenu*>{element->PopupMenu()});
        EXPECT_EQ(listed(), 1);
    }
    // The right press closes it, and opens its own.
    QTest::mouseClick(placed[1], Qt::RightButton, {}, QPoint(5, 25));
    EXPECT_EQ(shown(), std::vector<QMenu*>{placed[1]->PopupMenu()});
    QTest::keyClick(placed[1]->PopupMenu(), Qt::Key_Escape);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(listed(), 0);
}

TEST_F(AccessibilityTest, PropertiesColumnsAreNamedForAssistiveToolsWithoutAHeaderDrawn) {
    // Properties has names for its columns; for Input the names read are the plain column numbers.
    const struct {
        TStringGrid* grid;
        const char* first;
        const char* second;
    } grids[] = {{InspectorForm->StringGridProperties, "Property", "Value"},
                 {InspectorForm->StringGridInput, "1", "2"}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.first);
        EXPECT_TRUE(g.grid->horizontalHeader()->isHidden());
        QAccessibleInterface* found = Interface(g.grid);
        ASSERT_NE(found, nullptr);
        QAccessibleTableInterface* table = found->tableInterface();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->columnDescription(0).toStdString(), g.first);
        EXPECT_EQ(table->columnDescription(1).toStdString(), g.second);
        QAccessibleInterface* cell = table->cellAt(0, 1);
        ASSERT_TRUE(cell && cell->tableCellInterface());
        const QList<QAccessibleInterface*> headers =
            cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0]->text(QAccessible::Name).toStdString(), g.second);
        // Made for the caller, who hands them to Qt's registry to free.
        for (QAccessibleInterface* header : headers)
            QAccessible::deleteAccessibleInterface(
                QAccessible::registerAccessibleInterface(header));
    }
}

} // namespace
