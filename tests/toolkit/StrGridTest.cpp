// The string grid as a user drives it: keys and clicks on a shown, active
// grid, what they open and close and where they move.

#include "StrGridTest.h"

namespace {

// ---- keys on the current cell (row 1, holding "12")

struct KeyCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<Stroke> keys;
    // The whole log, compared in order. Opening the editor gives one Get, each edit a Set with the
    // full text so far, and closing one more Set: 7, 5, Return on "12" gives Get "12", Set "7",
    // Set "75", Set "75".
    std::vector<Call> calls;
    bool open;
    // Text expected in row 1 even when the keys move the current cell elsewhere.
    QString cell;
    // Compared only while the editor is open, so cases that end with it closed can leave it out.
    QString editorText = {};
    // Empty means that nothing may be selected.
    QString selected = {};
    // The current row after the keys, which is also where an open editor must lie.
    int row = 1;
};

// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// StrGridTest already is a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class StrGridKeys : public StrGridTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(StrGridKeys, EditorFollowsKeys) {
    const KeyCase& c = GetParam();
    // Moving with the editor closed records no call, so the log holds only what the keys cause.
    grid->SetCurrentCell(1, 1);
    Press(c.keys);
    EXPECT_EQ(calls, c.calls);
    ExpectCurrent(c.row);
    EXPECT_EQ(grid->EditorMode(), c.open);
    EXPECT_EQ(grid->Cells(1, 1), c.cell);
    EXPECT_EQ(Shown(1, 1), c.cell);
    EXPECT_TRUE(FocusInGrid());
    QLineEdit* editor = grid->InplaceEditor();
    // Stops the test on a mismatch in either direction, so the checks below run only for a case
    // that expects an editor and has one.
    ASSERT_EQ(editor != nullptr, c.open);
    if (!editor)
        return;
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), grid->visualRect(Index(1, c.row)));
    EXPECT_EQ(editor->text(), c.editorText);
    EXPECT_EQ(editor->selectedText(), c.selected);
    // The caret belongs after the last character in each open case, also when all is selected:
    // Return on "12" selects both characters and leaves the position at 2.
    EXPECT_EQ(editor->cursorPosition(), c.editorText.size());
}

// Members are filled by position, so a case that expects another row needs {} for the editor text
// and the selection first. Down after F2 and 3 shows this: the editor closes with a second Set
// "123", row 1 keeps "123" and row 2 becomes current.
const KeyCase KeyCases[] = {
    {"TypingReplacesWholeText",
     {{Qt::Key_7}, {Qt::Key_5}},
     {Get(1, "12"), Set(1, "7"), Set(1, "75")},
     true,
     "75",
     "75"},
    {"EnterClosesWithFinalTextOnce",
     {{Qt::Key_7}, {Qt::Key_5}, {Qt::Key_Return}},
     {Get(1, "12"), Set(1, "7"), Set(1, "75"), Set(1, "75")},
     false,
     "75"},
    {"KeypadEnterClosesToo",
     {{Qt::Key_7}, {Qt::Key_Enter, Qt::KeypadModifier}},
     {Get(1, "12"), Set(1, "7"), Set(1, "7")},
     false,
     "7"},
    {"BackspaceOpensWithTextDeleted",
     {{Qt::Key_Backspace}},
     {Get(1, "12"), Set(1, "")},
     true,
     "",
     ""},
    {"EnterOpensWithAllSelected", {{Qt::Key_Return}}, {Get(1, "12")}, true, "12", "12", "12"},
    {"SelectedTextIsReplacedByTyping",
     {{Qt::Key_Return}, {Qt::Key_9}},
     {Get(1, "12"), Set(1, "9")},
     true,
     "9",
     "9"},
    {"F2PutsCaretAfterLastCharacter", {{Qt::Key_F2}}, {Get(1, "12")}, true, "12", "12"},
    {"F2ThenTypingAppends",
     {{Qt::Key_F2}, {Qt::Key_3}},
     {Get(1, "12"), Set(1, "123")},
     true,
     "123",
     "123"},
    {"BackspaceInEditorDeletesOne",
     {{Qt::Key_F2}, {Qt::Key_Backspace}},
     {Get(1, "12"), Set(1, "1")},
     true,
     "1",
     "1"},
    {"EnterOpensAndEnterCloses",
     {{Qt::Key_Return}, {Qt::Key_Return}},
     {Get(1, "12"), Set(1, "12")},
     false,
     "12"},
    {"EscapeWithEditorClosedDoesNothing", {{Qt::Key_Escape}}, {}, false, "12"},
    {"EscapeLeavesEditorAsItIs",
     {{Qt::Key_F2}, {Qt::Key_3}, {Qt::Key_Escape}},
     {Get(1, "12"), Set(1, "123")},
     true,
     "123",
     "123"},
    {"DownLeavesCellWithFinalText",
     {{Qt::Key_F2}, {Qt::Key_3}, {Qt::Key_Down}},
     {Get(1, "12"), Set(1, "123"), Set(1, "123")},
     false,
     "123",
     {},
     {},
     2},
    {"UpMovesWithoutEditor", {{Qt::Key_Up}}, {}, false, "12", {}, {}, 0},
    {"CtrlEndGoesToLastRow", {{Qt::Key_End, Qt::ControlModifier}}, {}, false, "12", {}, {}, 2},
    {"LeftNeverReachesFixedColumn", {{Qt::Key_Left}, {Qt::Key_Left}}, {}, false, "12"},
    {"ControlLetterDoesNotOpen", {{Qt::Key_B, Qt::ControlModifier}}, {}, false, "12"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrGridKeys, ::testing::ValuesIn(KeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Tab and Shift+Tab

struct TabCase {
    const char* name;
    bool alwaysShowEditor;
    // With false, Tab takes the focus out of the grid instead of moving to another row.
    bool tabs;
    int startRow;
    std::vector<Stroke> keys;
    std::vector<Call> calls;
    int row;
    bool open;
    bool focusInGrid = true;
    // One row makes Tab wrap onto the cell it started from.
    int rows = 3;
};

void PrintTo(const TabCase& c, std::ostream* os) {
    *os << c.name;
}

class StrGridTabs : public StrGridTest, public ::testing::WithParamInterface<TabCase> {};

// None of the cases types text, so an open editor must show the row's initial value. Closing still
// reports that text, which is why a Set with an unchanged value appears in the lists.
TEST_P(StrGridTabs, TabMovesBetweenValueCells) {
    const TabCase& c = GetParam();
    grid->SetRowCount(c.rows);
    grid->SetTabs(c.tabs);
    grid->SetCurrentCell(1, c.startRow);
    // Comes after the move to the start row because it opens the editor at once on the focused
    // grid. Set earlier, it would open on row 0 and put calls for that row into the log.
    grid->SetAlwaysShowEditor(c.alwaysShowEditor);
    Press(c.keys);
    EXPECT_EQ(calls, c.calls);
    ExpectCurrent(c.row);
    EXPECT_EQ(grid->EditorMode(), c.open);
    EXPECT_EQ(FocusInGrid(), c.focusInGrid);
    if (QLineEdit* editor = grid->InplaceEditor()) {
        EXPECT_EQ(editor->text(), Values[c.row]);
        EXPECT_EQ(editor->geometry(), grid->visualRect(Index(1, c.row)));
    }
}

const Stroke Tab{Qt::Key_Tab};
// Written as Key_Tab with the Shift modifier, although Qt also has a key code of its own for this,
// Key_Backtab.
const Stroke ShiftTab{Qt::Key_Tab, Qt::ShiftModifier};

// Each move with the editor always shown gives a Set for the row left and a Get for the row
// reached. Two Shift+Tabs from row 0 of three wrap to row 2 and then go to row 1, so the log reads
// Get 0, Set 0, Get 2, Set 2, Get 1.
const TabCase TabCases[] = {
    {"TabGoesToNextRow", false, true, 0, {Tab}, {}, 1, false},
    {"TabWrapsFromLastToFirst", false, true, 2, {Tab}, {}, 0, false},
    {"ShiftTabWrapsFromFirstToLast", false, true, 0, {ShiftTab}, {}, 2, false},
    {"TabClosesEditorWithFinalText",
     false,
     true,
     1,
     {{Qt::Key_F2}, Tab},
     {Get(1, "12"), Set(1, "12")},
     2,
     false},
    {"AlwaysShowEditorReopensAfterTab",
     true,
     true,
     2,
     {Tab},
     {Get(2, "x"), Set(2, "x"), Get(0, "ab")},
     0,
     true},
    {"AlwaysShowEditorReopensAfterShiftTab",
     true,
     true,
     0,
     {ShiftTab, ShiftTab},
     {Get(0, "ab"), Set(0, "ab"), Get(2, "x"), Set(2, "x"), Get(1, "12")},
     1,
     true},
    {"WithoutTabsTabLeavesTheGrid",
     false,
     false,
     1,
     {{Qt::Key_F2}, Tab},
     {Get(1, "12"), Set(1, "12")},
     1,
     false,
     false},
    // In a list of one row Tab wraps to the same cell, which is no move.
    {"OneRowTabKeepsTheEditorOpen",
     false,
     true,
     0,
     {{Qt::Key_F2}, Tab},
     {Get(0, "ab")},
     0,
     true,
     true,
     1},
    {"OneRowShiftTabKeepsTheEditorOpen",
     false,
     true,
     0,
     {{Qt::Key_F2}, ShiftTab},
     {Get(0, "ab")},
     0,
     true,
     true,
     1},
    {"OneRowTabWithEditorClosedDoesNothing",
     false,
     true,
     0,
     {Tab, ShiftTab},
     {},
     0,
     false,
     true,
     1},
    {"OneRowAlwaysShowEditorStaysOpen",
     true,
     true,
     0,
     {Tab, Tab},
     {Get(0, "ab")},
     0,
     true,
     true,
     1},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrGridTabs, ::testing::ValuesIn(TabCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- mouse

TEST_F(StrGridTest, ClickingFixedColumnNeverMakesItCurrent) {
    grid->SetCurrentCell(1, 1);
    // Row 1 is included: a click on the heading cell beside the current cell must not open the
    // editor either.
    for (int row = 0; row < 3; ++row)
        Click(0, row);
    ExpectCurrent(1);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_TRUE(calls.empty());
}

// The grid starts on row 0, so the first click on row 2 only moves. The second finds the cell
// already current and opens the editor, with a single Get and no Set.
TEST_F(StrGridTest, ClickMovesThenClickOnCurrentOpensAllSelected) {
    Click(1, 2);
    ExpectCurrent(2);
    EXPECT_FALSE(grid->EditorMode());
    Click(1, 2);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->selectedText(), "x");
    EXPECT_TRUE(grid->InplaceEditor()->hasFocus());
    EXPECT_EQ(calls, (std::vector<Call>{Get(2, "x")}));
}

TEST_F(StrGridTest, PressElsewhereInGridClosesWithFinalText) {
    grid->SetCurrentCell(1, 1);
    Press({{Qt::Key_F2}, {Qt::Key_9}});
    Click(0, 2); // the heading column: closes, moves nothing
    EXPECT_FALSE(grid->EditorMode());
    ExpectCurrent(1);
    // The second edit starts from the stored "129", so typing 8 gives "1298".
    Press({{Qt::Key_F2}, {Qt::Key_8}});
    Click(1, 0);
    EXPECT_FALSE(grid->EditorMode());
    ExpectCurrent(0);
    EXPECT_TRUE(FocusInGrid());
    // Each edit ends with the same Set twice, once for the key typed and once for the close.
    EXPECT_EQ(calls, (std::vector<Call>{Get(1, "12"), Set(1, "129"), Set(1, "129"), Get(1, "129"),
                                        Set(1, "1298"), Set(1, "1298")}));
}

// A right or middle press on another row ends the edit there as a left press
// does, but leaves the current cell where it is; a grid that always shows its
// editor opens it again on that cell.
struct OtherPressCase {
    const char* name;
    Qt::MouseButton button;
    // Decides whether a Get follows the final Set, as the editor opens again.
    bool alwaysShowEditor;
};

void PrintTo(const OtherPressCase& c, std::ostream* os) {
    *os << c.name;
}

class StrGridOtherPress : public StrGridTest,
                          public ::testing::WithParamInterface<OtherPressCase> {};

TEST_P(StrGridOtherPress, ClosesWithFinalTextAndKeepsTheCell) {
    const OtherPressCase& c = GetParam();
    grid->SetCurrentCell(1, 1);
    grid->SetAlwaysShowEditor(c.alwaysShowEditor);
    // The 9 replaces "12" whether it opens the editor or reaches one already open, so the same two
    // calls are expected in both modes.
    Press(Qt::Key_9);
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_EQ(calls, (std::vector<Call>{Get(1, "12"), Set(1, "9")}));
    // Leaves only the calls that the mouse press itself causes.
    calls.clear();

    const QPoint onRow2 = grid->visualRect(Index(1, 2)).center();
    // visualRect gives viewport coordinates, so the events go to the viewport and not to the grid.
    QTest::mousePress(grid->viewport(), c.button, {}, onRow2);
    QTest::mouseRelease(grid->viewport(), c.button, {}, onRow2);

    ExpectCurrent(1);
    EXPECT_EQ(grid->Cells(1, 1), "9");
    EXPECT_TRUE(FocusInGrid());
    if (c.alwaysShowEditor) {
        // The reopened editor loads the text just stored, hence Get with "9" and not "12".
        EXPECT_EQ(calls, (std::vector<Call>{Set(1, "9"), Get(1, "9")}));
        ASSERT_TRUE(grid->EditorMode());
        EXPECT_EQ(grid->InplaceEditor()->geometry(), grid->visualRect(Index(1, 1)));
    } else {
        EXPECT_EQ(calls, (std::vector<Call>{Set(1, "9")}));
        EXPECT_FALSE(grid->EditorMode());
    }
}

const OtherPressCase OtherPressCases[] = {
    {"Right", Qt::RightButton, false},
    {"Middle", Qt::MiddleButton, false},
    {"RightAlwaysShowEditor", Qt::RightButton, true},
    {"MiddleAlwaysShowEditor", Qt::MiddleButton, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrGridOtherPress, ::testing::ValuesIn(OtherPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
