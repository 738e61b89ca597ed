// The string grid as a user drives it: keys and clicks on a shown, active
// grid, with every get/set-edit-text call recorded in order.

#include "toolkit/StrGrid.h"

#include "support/GuiTest.h"
#include "toolkit/Application.h"
#include "toolkit/Errors.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

struct Call {
    char kind; // 'G' get-edit-text (with the text it came in with), 'S' set-edit-text
    int col;
    int row;
    QString text;
    bool operator==(const Call&) const = default;
};

void PrintTo(const Call& call, std::ostream* os) {
    *os << call.kind << "(" << call.col << "," << call.row << ",\"" << call.text.toStdString()
        << "\")";
}

Call Get(int row, const QString& in) {
    return {'G', 1, row, in};
}
Call Set(int row, const QString& text) {
    return {'S', 1, row, text};
}

struct Stroke {
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

// Value texts of the three rows.
const QString Values[] = {"ab", "12", "x"};

class StrGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        grid = new TStringGrid(&window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->SetRowCount(3);
        for (int row = 0; row < 3; ++row) {
            grid->SetCells(0, row, QStringLiteral("name%1").arg(row));
            grid->SetCells(1, row, Values[row]);
        }
        QObject::connect(grid, &TStringGrid::OnGetEditText, [this](int col, int row, QString& v) {
            calls.push_back({'G', col, row, v});
            if (getHook)
                v = getHook(v);
        });
        QObject::connect(grid, &TStringGrid::OnSetEditText,
                         [this](int col, int row, const QString& v) {
                             calls.push_back({'S', col, row, v});
                             EXPECT_EQ(grid->Cells(col, row), v) << "cell not written first";
                             if (setHook)
                                 setHook();
                         });
        window.resize(220, 240);
        window.show();
        SetFocusTo(grid);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(grid->hasFocus());
    }

    // Keys go where the focus is, as the user's would.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, mods);
    }
    void Press(const std::vector<Stroke>& strokes) {
        for (const Stroke& stroke : strokes)
            Press(stroke.key, stroke.mods);
    }
    QModelIndex Index(int col, int row) const { return grid->model()->index(row, col); }
    void Click(int col, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(Index(col, row)).center());
    }
    bool FocusInGrid() const {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == grid || grid->isAncestorOf(focus));
    }
    // What the grid shows as current and selected: always one value cell.
    void ExpectCurrent(int row) const {
        EXPECT_EQ(grid->Row(), row);
        EXPECT_EQ(grid->currentIndex(), Index(1, row));
        const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
        EXPECT_EQ(selected, QModelIndexList{Index(1, row)});
    }
    QString Shown(int col, int row) const { return Index(col, row).data().toString(); }

    // Declared before the window, so that they outlive the grid.
    std::vector<Call> calls;
    std::function<QString(const QString&)> getHook;
    std::function<void()> setHook;
    QWidget window;
    TStringGrid* grid = nullptr;
    QLineEdit* other = nullptr;
};

// ---- keys on the current cell (row 1, holding "12")

struct KeyCase {
    const char* name;
    std::vector<Stroke> keys;
    std::vector<Call> calls;
    bool open;
    QString cell;
    QString editorText = {};
    QString selected = {};
    int row = 1;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class StrGridKeys : public StrGridTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(StrGridKeys, EditorFollowsKeys) {
    const KeyCase& c = GetParam();
    grid->SetCurrentCell(1, 1);
    Press(c.keys);
    EXPECT_EQ(calls, c.calls);
    ExpectCurrent(c.row);
    EXPECT_EQ(grid->EditorMode(), c.open);
    EXPECT_EQ(grid->Cells(1, 1), c.cell);
    EXPECT_EQ(Shown(1, 1), c.cell);
    EXPECT_TRUE(FocusInGrid());
    QLineEdit* editor = grid->InplaceEditor();
    ASSERT_EQ(editor != nullptr, c.open);
    if (!editor)
        return;
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), grid->visualRect(Index(1, c.row)));
    EXPECT_EQ(editor->text(), c.editorText);
    EXPECT_EQ(editor->selectedText(), c.selected);
    EXPECT_EQ(editor->cursorPosition(), c.editorText.size());
}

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
    bool tabs;
    int startRow;
    std::vector<Stroke> keys;
    std::vector<Call> calls;
    int row;
    bool open;
    bool focusInGrid = true;
    int rows = 3;
};

void PrintTo(const TabCase& c, std::ostream* os) {
    *os << c.name;
}

class StrGridTabs : public StrGridTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(StrGridTabs, TabMovesBetweenValueCells) {
    const TabCase& c = GetParam();
    grid->SetRowCount(c.rows);
    grid->SetTabs(c.tabs);
    grid->SetCurrentCell(1, c.startRow);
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
const Stroke ShiftTab{Qt::Key_Tab, Qt::ShiftModifier};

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

// ---- text from an input method (dead keys, compose, IMEs), on row 1 ("12")

struct InputMethodCase {
    const char* name;
    bool editing;
    std::vector<Stroke> before;
    QString commit;
    QString preedit;
    std::vector<Call> calls;
    bool open;
    QString cell;
};

void PrintTo(const InputMethodCase& c, std::ostream* os) {
    *os << c.name;
}

class StrGridInputMethod : public StrGridTest,
                           public ::testing::WithParamInterface<InputMethodCase> {};

TEST_P(StrGridInputMethod, CommittedTextTypesLikeACharacter) {
    const InputMethodCase& c = GetParam();
    grid->SetEditing(c.editing);
    grid->SetCurrentCell(1, 1);
    Press(c.before);
    // An input method talks to the focused widget, once that says it takes
    // input; the text then comes all the same.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    EXPECT_EQ(query.value(Qt::ImEnabled).toBool(), c.editing);

    QList<QInputMethodEvent::Attribute> attributes;
    QInputMethodEvent event(c.preedit, attributes);
    event.setCommitString(c.commit);
    QCoreApplication::sendEvent(focus, &event);

    EXPECT_EQ(calls, c.calls);
    ExpectCurrent(1);
    EXPECT_EQ(grid->EditorMode(), c.open);
    EXPECT_EQ(Shown(1, 1), c.cell);
    if (QLineEdit* editor = grid->InplaceEditor()) {
        EXPECT_EQ(editor->text(), c.cell);
        EXPECT_TRUE(editor->hasFocus());
        EXPECT_EQ(editor->geometry(), grid->visualRect(Index(1, 1)));
    }
}

const InputMethodCase InputMethodCases[] = {
    {"ClosedEditorOpensAndTheTextReplacesTheValue",
     true,
     {},
     QStringLiteral("\u00e9"),
     {},
     {Get(1, "12"), Set(1, "\u00e9")},
     true,
     "\u00e9"},
    {"SeveralCharactersAtOnce",
     true,
     {},
     QStringLiteral("\u65e5\u672c"),
     {},
     {Get(1, "12"), Set(1, "\u65e5\u672c")},
     true,
     "\u65e5\u672c"},
    // "x" is row 2's value: Qt's keyboard search would jump there.
    {"MatchingAnotherRowStillEditsThisOne",
     true,
     {},
     "x",
     {},
     {Get(1, "12"), Set(1, "x")},
     true,
     "x"},
    {"OpenEditorEditsAsUsual",
     true,
     {{Qt::Key_F2}},
     QStringLiteral("\u00e9"),
     {},
     {Get(1, "12"), Set(1, "12\u00e9")},
     true,
     "12\u00e9"},
    {"TextStillBeingComposedOpensNothing", true, {}, {}, "'", {}, false, "12"},
    {"WithoutEditingNothingHappens", false, {}, "x", {}, {}, false, "12"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrGridInputMethod, ::testing::ValuesIn(InputMethodCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- mouse

TEST_F(StrGridTest, ClickingFixedColumnNeverMakesItCurrent) {
    grid->SetCurrentCell(1, 1);
    for (int row = 0; row < 3; ++row)
        Click(0, row);
    ExpectCurrent(1);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_TRUE(calls.empty());
}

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
    Press({{Qt::Key_F2}, {Qt::Key_8}});
    Click(1, 0);
    EXPECT_FALSE(grid->EditorMode());
    ExpectCurrent(0);
    EXPECT_TRUE(FocusInGrid());
    EXPECT_EQ(calls, (std::vector<Call>{Get(1, "12"), Set(1, "129"), Set(1, "129"), Get(1, "129"),
                                        Set(1, "1298"), Set(1, "1298")}));
}

// A right or middle press on another row ends the edit there as a left press
// does, but leaves the current cell where it is; a grid that always shows its
// editor opens it again on that cell.
struct OtherPressCase {
    const char* name;
    Qt::MouseButton button;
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
    Press(Qt::Key_9);
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_EQ(calls, (std::vector<Call>{Get(1, "12"), Set(1, "9")}));
    calls.clear();

    const QPoint onRow2 = grid->visualRect(Index(1, 2)).center();
    QTest::mousePress(grid->viewport(), c.button, {}, onRow2);
    QTest::mouseRelease(grid->viewport(), c.button, {}, onRow2);

    ExpectCurrent(1);
    EXPECT_EQ(grid->Cells(1, 1), "9");
    EXPECT_TRUE(FocusInGrid());
    if (c.alwaysShowEditor) {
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

// ---- focus

TEST_F(StrGridTest, FocusToAnotherControlClosesWithOneFinalEmit) {
    grid->SetCurrentCell(1, 1);
    Press({{Qt::Key_F2}, {Qt::Key_9}});
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "129");
    EXPECT_EQ(calls, (std::vector<Call>{Get(1, "12"), Set(1, "129"), Set(1, "129")}));
}

TEST_F(StrGridTest, NotATabStop) {
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(FocusInGrid());
}

TEST_F(StrGridTest, AlwaysShowEditorOpensWhenGridTakesFocus) {
    grid->SetAlwaysShowEditor(true);
    ASSERT_TRUE(grid->EditorMode()); // the grid has the focus already
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_FALSE(grid->EditorMode());
    Click(1, 0); // the same current cell
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_TRUE(grid->InplaceEditor()->hasFocus());
    EXPECT_EQ(calls, (std::vector<Call>{Get(0, "ab"), Set(0, "ab"), Get(0, "ab")}));
}

// The trap of window switches: while another window has the focus the
// program changes what the cell stands for; the editor takes the new text,
// and the text typed before is never reported again.
TEST_F(StrGridTest, AnotherWindowKeepsEditorAndProgramReloadReplacesTypedText) {
    QWidget elsewhere;
    auto* field = new QLineEdit(&elsewhere);
    elsewhere.show();
    field->setFocus(); // the control that gets the focus when its window is activated
    ActivateNow(&window);
    ASSERT_TRUE(grid->hasFocus());
    getHook = [](const QString& in) { return "<" + in + ">"; };
    grid->SetCurrentCell(1, 1);
    Press(Qt::Key_9);
    ASSERT_EQ(grid->InplaceEditor()->text(), "9");

    SetFocusTo(field);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(calls, (std::vector<Call>{Get(1, "12"), Set(1, "9")}));

    grid->SetCells(1, 1, "x");
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), "<x>");

    SetFocusTo(grid->InplaceEditor());
    ASSERT_TRUE(grid->InplaceEditor()->hasFocus());
    Press(Qt::Key_Return);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<Call>{Get(1, "12"), Set(1, "9"), Get(1, "x"), Set(1, "<x>")}));
    EXPECT_EQ(grid->Cells(1, 1), "<x>");
}

// ---- program changes

TEST_F(StrGridTest, ProgramChangeOfEditorCellReloadsThroughGetEditText) {
    // Like a handler that looks the value up through the cell's object.
    getHook = [this](const QString& in) {
        const auto* value = static_cast<const QString*>(grid->Objects(1, 1));
        return value ? *value : "<" + in + ">";
    };
    grid->SetCurrentCell(1, 1);
    Press(Qt::Key_9);
    grid->SetCells(1, 1, "x");
    EXPECT_EQ(grid->InplaceEditor()->text(), "<x>");
    const QString value = "from object";
    grid->SetObjects(1, 1, const_cast<QString*>(&value));
    EXPECT_EQ(grid->InplaceEditor()->text(), "from object");
    // Other cells, the heading cell of the same row included, leave the
    // editor alone.
    grid->SetCells(0, 1, "n");
    grid->SetObjects(0, 1, nullptr);
    grid->SetCells(1, 2, "y");
    EXPECT_EQ(grid->InplaceEditor()->text(), "from object");
    Press(Qt::Key_Return);
    EXPECT_EQ(calls, (std::vector<Call>{Get(1, "12"), Set(1, "9"), Get(1, "x"), Get(1, "x"),
                                        Set(1, "from object")}));
    EXPECT_EQ(grid->Cells(1, 1), "from object");
}

TEST_F(StrGridTest, GetEditTextHookDecidesEditorText) {
    getHook = [](const QString&) { return QStringLiteral("abc"); };
    grid->SetCurrentCell(1, 1);
    Press(Qt::Key_F2);
    EXPECT_EQ(grid->InplaceEditor()->text(), "abc");
    EXPECT_EQ(grid->Cells(1, 1), "12"); // until the user edits
    Press(Qt::Key_D);
    EXPECT_EQ(grid->Cells(1, 1), "abcd");
    EXPECT_EQ(Shown(1, 1), "abcd");
    EXPECT_EQ(calls, (std::vector<Call>{Get(1, "12"), Set(1, "abcd")}));
}

TEST_F(StrGridTest, ProgramMoveOfCurrentCellReloadsWithoutReportingOldCell) {
    grid->SetCurrentCell(1, 1);
    Press({{Qt::Key_F2}, {Qt::Key_9}});
    grid->SetCurrentCell(1, 2);
    ExpectCurrent(2);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), "x");
    EXPECT_EQ(grid->InplaceEditor()->geometry(), grid->visualRect(Index(1, 2)));
    grid->SetCurrentCell(0, 0); // column 0 is taken as column 1
    ExpectCurrent(0);
    EXPECT_EQ(grid->InplaceEditor()->text(), "ab");
    grid->SetCurrentCell(1, 3); // no such row
    ExpectCurrent(0);
    EXPECT_EQ(grid->Cells(1, 1), "129");
    EXPECT_EQ(calls, (std::vector<Call>{Get(1, "12"), Set(1, "129"), Get(2, "x"), Get(0, "ab")}));
}

// ---- row count

TEST_F(StrGridTest, HiddenRowsKeepTextsAndObjects) {
    int first = 0, last = 0;
    grid->SetObjects(0, 0, &first);
    grid->SetObjects(1, 2, &last);
    grid->SetRowCount(1);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(Shown(1, 0), "ab");
    EXPECT_EQ(grid->Objects(0, 0), &first);
    grid->SetRowCount(4);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(Shown(0, 2), "name2");
    EXPECT_EQ(Shown(1, 2), "x");
    EXPECT_EQ(grid->Objects(1, 2), &last);
    EXPECT_EQ(Shown(1, 3), "");
    EXPECT_EQ(grid->Objects(1, 3), nullptr);
}

TEST_F(StrGridTest, RowCountBelowOneGivesOne) {
    for (int count : {0, -5}) {
        grid->SetRowCount(3);
        grid->SetCurrentCell(1, 2);
        grid->SetRowCount(count);
        EXPECT_EQ(grid->RowCount(), 1);
        EXPECT_EQ(grid->model()->rowCount(), 1);
        ExpectCurrent(0);
    }
}

struct ShrinkCase {
    const char* name;
    bool alwaysShowEditor;
    std::vector<Call> calls; // after the edit of row 2
    bool open;
};

void PrintTo(const ShrinkCase& c, std::ostream* os) {
    *os << c.name;
}

class StrGridShrink : public StrGridTest, public ::testing::WithParamInterface<ShrinkCase> {};

// The row under the editor disappears: nothing is reported for it, since the
// row may stand for something else when it comes back.
TEST_P(StrGridShrink, ShrinkPastEditorRow) {
    const ShrinkCase& c = GetParam();
    grid->SetCurrentCell(1, 2);
    grid->SetAlwaysShowEditor(c.alwaysShowEditor);
    Press(Qt::Key_9);
    calls.clear();
    grid->SetRowCount(2);
    EXPECT_EQ(calls, c.calls);
    ExpectCurrent(1);
    EXPECT_EQ(grid->EditorMode(), c.open);
    EXPECT_TRUE(FocusInGrid());
    EXPECT_EQ(grid->Cells(1, 2), "9");
    if (c.open) {
        EXPECT_EQ(grid->InplaceEditor()->text(), "12");
    }
}

const ShrinkCase ShrinkCases[] = {
    {"EditorCloses", false, {}, false},
    {"AlwaysShowEditorReopensOnLastRow", true, {Get(1, "12")}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrGridShrink, ::testing::ValuesIn(ShrinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StrGridTest, ShrinkKeepingEditorRowLeavesEditorAlone) {
    Press({{Qt::Key_F2}, {Qt::Key_9}});
    grid->SetRowCount(1);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), "ab9");
    EXPECT_EQ(calls, (std::vector<Call>{Get(0, "ab"), Set(0, "ab9")}));
}

// ---- without editing, and failing handlers

TEST_F(StrGridTest, WithoutEditingNoEditorOpens) {
    grid->SetEditing(false);
    grid->SetCurrentCell(1, 1);
    Press({{Qt::Key_Return}, {Qt::Key_F2}, {Qt::Key_7}, {Qt::Key_Backspace}});
    Click(1, 1);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "12");
    EXPECT_TRUE(calls.empty());
    ExpectCurrent(1);
}

TEST_F(StrGridTest, FailingHandlerIsReportedAndEditingGoesOn) {
    ErrorRecorder errors;
    setHook = [] { throw EIntOverflow(); };
    grid->SetCurrentCell(1, 1);
    Press({{Qt::Key_4}, {Qt::Key_2}});
    EXPECT_EQ(errors.Texts(), (std::vector<QString>{"Integer overflow.", "Integer overflow."}));
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), "42");
    EXPECT_EQ(grid->Cells(1, 1), "42");
    Press(Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(errors.Texts().size(), 3u);
}

// ---- look

TEST_F(StrGridTest, LooksLikeTheClassicGrid) {
    EXPECT_FALSE(grid->horizontalHeader()->isVisible());
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible()); // all rows fit
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid->focusPolicy(), Qt::ClickFocus);

    grid->SetCurrentCell(1, 1);
    const QImage image = grid->viewport()->grab().toImage();
    const QPalette& palette = grid->palette();
    const auto pixel = [&](int col, int row, int dx, int dy) {
        const QRect cell = grid->visualRect(Index(col, row));
        return image.pixelColor(cell.right() - dx, cell.top() + dy);
    };
    // Heading cells: button face with a raised (light) top edge.
    EXPECT_EQ(pixel(0, 2, 5, 10), palette.color(QPalette::Button));
    EXPECT_EQ(pixel(0, 2, 5, 0), palette.color(QPalette::Light));
    // Ordinary cells on the button face; the current one highlighted.
    EXPECT_EQ(pixel(1, 2, 5, 10), palette.color(QPalette::Button));
    EXPECT_EQ(pixel(1, 1, 5, 10), palette.color(QPalette::Active, QPalette::Highlight));
    // Below the last row the grid's background is the button face too.
    const QRect last = grid->visualRect(Index(1, 2));
    EXPECT_EQ(image.pixelColor(last.center().x(), last.bottom() + 10),
              palette.color(QPalette::Button));
}

// A long text looks in its cell exactly as Qt's own item drawing, which lays
// out all of it, shows it: elided at the right edge, line by line.
struct LongCellCase {
    const char* name;
    QString text;
    int rowHeight;
};

void PrintTo(const LongCellCase& c, std::ostream* os) {
    *os << c.name;
}

class StrGridLongCell : public ::testing::TestWithParam<LongCellCase> {};

QString Lines(const QString& line, int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString::number(i) + line;
    return lines.join(u'\n');
}

TEST_P(StrGridLongCell, ShowsWhatTheWholeTextShows) {
    const LongCellCase& c = GetParam();
    QWidget window;
    TStringGrid grid(&window);
    TStringGrid whole(&window);
    whole.setItemDelegateForColumn(1, new QStyledItemDelegate(&whole));
    for (TStringGrid* g : {&grid, &whole}) {
        g->SetDefaultRowHeight(c.rowHeight);
        g->SetRowCount(2);
        g->SetCells(1, 1, c.text);
    }
    grid.setGeometry(0, 0, 180, 2 * c.rowHeight + 10);
    whole.setGeometry(0, 2 * c.rowHeight + 10, 180, 2 * c.rowHeight + 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QRect cell = grid.visualRect(grid.model()->index(1, 1));
    ASSERT_EQ(cell, whole.visualRect(whole.model()->index(1, 1)));
    const QImage seen = grid.viewport()->grab(cell).toImage();
    const QImage expected = whole.viewport()->grab(cell).toImage();
    EXPECT_TRUE(seen == expected);
    // Something of the text is shown at all.
    EXPECT_NE(seen, grid.viewport()->grab(grid.visualRect(grid.model()->index(1, 0))).toImage());
}

const LongCellCase LongCellCases[] = {
    {"OneLine", QStringLiteral("Pump 12 feeds tank B; ").repeated(250), 20},
    {"ManyLines", Lines(QStringLiteral(" flow 3.5 l/s, valve open;").repeated(20), 30), 20},
    {"ManyLinesTallRows", Lines(QStringLiteral(" flow 3.5 l/s, valve open;").repeated(20), 30), 60},
    {"ShortLinesFirst", QStringLiteral("a\nb\n") + QStringLiteral("long line ").repeated(500), 60},
    {"RightToLeft",
     QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd ").repeated(400), 20},
    // Characters of no width first: what follows them is what shows.
    {"InvisibleStart",
     QString(500, QChar(0x200b)) + QStringLiteral("seen after the invisible ones ").repeated(40),
     20},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrGridLongCell, ::testing::ValuesIn(LongCellCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cells of DefaultColWidth x DefaultRowHeight with a one-pixel line beside
// each: a grid 180 wide inside a 2-pixel border holds its two columns exactly.
TEST_F(StrGridTest, OnePixelLinesLieBesideTheCells) {
    EXPECT_EQ(grid->DefaultColWidth(), 87);
    EXPECT_EQ(grid->DefaultRowHeight(), 20);
    grid->setFixedWidth(180);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->width() == 180; }));
    ASSERT_EQ(grid->frameWidth(), 2);
    EXPECT_EQ(grid->viewport()->width(), 176);

    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(grid->visualRect(Index(col, row)), QRect(88 * col, 21 * row, 87, 20))
                << "cell " << col << "," << row;

    grid->SetCurrentCell(1, 1);
    const QImage image = grid->viewport()->grab().toImage();
    const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor face = grid->palette().color(QPalette::Button);
    const QColor line = image.pixelColor(87, 30);
    EXPECT_NE(line, face);
    EXPECT_NE(line, highlight);
    // The lines: after each column (the last one on the viewport's last
    // pixel) and under each row.
    for (int y : {5, 30, 50}) {
        EXPECT_EQ(image.pixelColor(87, y), line) << y;
        EXPECT_EQ(image.pixelColor(175, y), line) << y;
    }
    for (int x : {10, 100, 174}) {
        EXPECT_EQ(image.pixelColor(x, 20), line) << x;
        EXPECT_EQ(image.pixelColor(x, 41), line) << x;
    }
    // The highlight covers the whole current cell, 88..174 by 21..40; the
    // dotted focus frame runs along its outermost pixels.
    for (const QPoint at : {QPoint(89, 22), QPoint(173, 22), QPoint(89, 39), QPoint(173, 39)})
        EXPECT_EQ(image.pixelColor(at), highlight) << at.x() << "," << at.y();
    for (const QPoint at : {QPoint(88, 30), QPoint(174, 30), QPoint(130, 21), QPoint(130, 40)})
        EXPECT_NE(image.pixelColor(at), face) << at.x() << "," << at.y();
    EXPECT_EQ(image.pixelColor(130, 10), face);
    EXPECT_EQ(image.pixelColor(130, 50), face);

    // The editor covers the same 87 x 20 pixels.
    Press(Qt::Key_F2);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->InplaceEditor()->geometry(), QRect(88, 21, 87, 20));
}

TEST_F(StrGridTest, ManyRowsScrollAndEditorStaysOnItsCell) {
    grid->SetRowCount(40);
    // The view lays itself out later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->verticalScrollBar()->isVisible(); }));
    Press(Qt::Key_F2);
    QLineEdit* editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    grid->verticalScrollBar()->setValue(5);
    EXPECT_EQ(editor->geometry(), grid->visualRect(Index(1, 0)));
    EXPECT_LT(editor->geometry().bottom(), 0);
    Press(Qt::Key_End, Qt::ControlModifier);
    ExpectCurrent(39);
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(Index(1, 39))));
    EXPECT_EQ(calls, (std::vector<Call>{Get(0, "ab"), Set(0, "ab")}));
}

} // namespace
