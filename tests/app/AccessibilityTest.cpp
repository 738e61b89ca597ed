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
#include "toolkit/PageControl.h"
#include "toolkit/StrGrid.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records a non-fatal failure naming the object when Qt has no interface for it, then still
// returns the null. Callers must therefore check the pointer before using it, as the three helpers
// below do.
QAccessibleInterface* Interface(QObject* object) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(found, nullptr) << object->objectName().toStdString();
    return found;
}

// With no interface it returns a marker text, so a comparison with the expected text fails
// readably instead of crashing on a null pointer.
std::string Text(QObject* object, QAccessible::Text which = QAccessible::Name) {
    QAccessibleInterface* found = Interface(object);
    return found ? found->text(which).toStdString() : "<no interface>";
}

QAccessible::Role Role(QObject* object) {
    QAccessibleInterface* found = Interface(object);
    return found ? found->role() : QAccessible::NoRole;
}

// The fallback state has every flag clear, so an EXPECT_FALSE on it would pass; it is the failure
// recorded in Interface that still fails the test.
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
    // Deleting the interface drops it from Qt's cache, and the query below then builds a new one
    // that counts the rows as they are now. An interface pointer to this grid or its cells taken
    // before the call is dangling afterwards.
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
            // A missing cell leaves a marker rather than being skipped, so the texts after it keep
            // their column.
            texts.push_back(cell ? cell->text(QAccessible::Name).toStdString() : "<no cell>");
        }
        rows.push_back(texts);
    }
    return rows;
}

class AccessibilityTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from freshly started forms
    // and leaves none to the next.
    AccessibilityTest() { StartUp(*Application); }
    ~AccessibilityTest() override { Application->DestroyForms(); }

    // The button's press action, as a screen reader's activate command; it
    // runs from the event loop.
    static void PressAction(TSpeedButton* button) {
        // The ASSERT macros here return from this helper only; the calling test runs on with the
        // failure recorded.
        QAccessibleInterface* found = Interface(button);
        ASSERT_NE(found, nullptr);
        QAccessibleActionInterface* actions = found->actionInterface();
        ASSERT_NE(actions, nullptr);
        // This must hold for a disabled button too: one test presses Mul after disabling it, and
        // the press has to be sent for its refusal to mean anything.
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Without this wait the caller would check the state from before the press. For a disabled
        // button it also gives a press that wrongly took effect time to show.
        QTest::qWait(20);
    }

    // As a member it is constructed before the constructor body calls StartUp and destroyed after
    // the destructor body calls DestroyForms, so it outlives both.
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

TEST_F(AccessibilityTest, ControlButtonsArePushButtonsNamedByTheirNumbers) {
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i + 1);
        // The index counts from 0 and the name from 1: SpdBtn[0] reads "1" and SpdBtn[11] reads
        // "12".
        TSpeedButton* button = ControlForm->SpdBtn[i];
        EXPECT_EQ(Role(button), QAccessible::Button);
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
    // With no element chosen it is the arrow that is down, so exactly this button is checked at
    // the start while the elements below are not.
    EXPECT_TRUE(State(PalletteForm->BtnArrow).checked);
    for (const char* hint : {"Add", "Sub", "Mul", "Pipe", "View"}) {
        SCOPED_TRACE(hint);
        RvBtnElement* button = PaletteButton(hint);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Role(button), QAccessible::Button);
        EXPECT_EQ(Text(button), hint);
        EXPECT_TRUE(State(button).checkable);
        EXPECT_FALSE(State(button).checked);
    }

    ChooseOnPalette("Mul");
    EXPECT_TRUE(State(PaletteButton("Mul")).checked);
    EXPECT_FALSE(State(PalletteForm->BtnArrow).checked);
    // The second choice shows that the buttons exclude one another: Pipe going down lifts Mul,
    // just as Mul lifted the arrow.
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

    // Sub is still chosen from the step before, so a refused press shows twice: the selection
    // stays on Sub and Mul stays unchecked.
    mul->setEnabled(false);
    PressAction(mul);
    EXPECT_EQ(PalletteForm->Selected(), sub);
    EXPECT_FALSE(State(mul).checked);

    // The arrow stands for no choice, so pressing it empties the selection instead of selecting
    // the arrow itself.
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

    // Names count up separately for each type, so the first Sub is Sub1 although two elements were
    // placed before it. Only the element placed last has the focus.
    const struct {
        RvComponent* element;
        const char* name;
        const char* type;
        bool focused;
    } placed[] = {
        {add1, "Add1", "Add", false}, {add2, "Add2", "Add", false}, {sub1, "Sub1", "Sub", true}};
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
        // The link must hold upwards as well. Comparing pointers works because Qt caches one
        // interface per object.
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
    // The box keeps its fixed name, "Element name"; the element shown is its value.
    EXPECT_EQ(Text(nameBox, QAccessible::Value), "Add1");
    PlaceOnDesign("Sub", {100, 10});
    // The grid shrinks from three rows to one here, the case for which Cells discards the earlier
    // interface.
    EXPECT_EQ(Cells(grid), (Rows{{"name", "Sub1"}}));

    // Back to Add1, and its param1 edited from the keyboard: the editor goes
    // by its row's heading, and the cell reads what is typed at once.
    ASSERT_NE(add1, nullptr);
    QTest::mouseClick(add1, Qt::LeftButton, {}, QPoint(5, 25));
    // Three rows again prove that the click brought Add1 back before any key is sent.
    ASSERT_EQ(Cells(grid).size(), 3u);
    SetFocusTo(grid);
    // Down moves from row 0, "name", to row 1, "param1", and Return opens the editor there.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    QLineEdit* editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor), "param1");
    QTest::keyClicks(editor, "7");
    // Read before Return ends the edit. The typed 7 replaces the old 1, so the cell reads "7" and
    // not "17".
    EXPECT_EQ(Cells(grid)[1], (std::vector<std::string>{"param1", "7"}));

    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    // The editor's name must follow the row it opens on, not stay "param1" from the edit before.
    EXPECT_EQ(Text(grid->InplaceEditor()), "name");
}

} // namespace
