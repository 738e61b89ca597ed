// Editing in the inspector's list: keys, pastes, input methods and assistive
// tools write each edit through to the element shown; Tab moves between the
// value cells.

#include "InspectorTest.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include <functional>

namespace {

// ---- editing

TEST_F(InspectorTest, WritesEveryKeystrokeThroughAndRepaints) {
    // The list has columns 0 (names) and 1 (values), and Cells takes the column first. Rows follow
    // the element's properties: 0 is name, 1 is param1, 2 is param2, so one Down from the first
    // row reaches param1.
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    PaintCounter paints(add1);
    FocusGrid();
    Press(Qt::Key_Down);
    ASSERT_EQ(Grid->Row(), 1);
    Settle();

    // The strokes build on each other: 7 opens the editor and replaces the old value, then 5 goes
    // into that same editor and gives "75".
    const struct {
        Qt::Key key;
        const char* value;
    } strokes[] = {{Qt::Key_7, "7"}, {Qt::Key_5, "75"}};
    for (const auto& stroke : strokes) {
        SCOPED_TRACE(stroke.value);
        // Drops the paints caused by placing, selecting or the previous stroke, so that the count
        // below belongs to this stroke alone.
        paints.Reset();
        Press(stroke.key);
        EXPECT_TRUE(Grid->EditorMode());
        // Checked before Settle, so the element must already hold the value when the key press
        // returns; only the repaint may wait for the event loop.
        EXPECT_EQ(ValueOf(add1, "param1"), stroke.value);
        EXPECT_EQ(Grid->Cells(1, 1), stroke.value);
        Settle();
        EXPECT_GE(paints.Count(), 1);
    }
    Press(Qt::Key_Return);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(ValueOf(add1, "param1"), "75");

    // Backspace opens the editor and deletes the whole text.
    Press(Qt::Key_Backspace);
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(ValueOf(add1, "param1"), "");
    // An empty text is a value like any other: closing on it must not bring back "75".
    Press(Qt::Key_Return);
    EXPECT_EQ(ValueOf(add1, "param1"), "");
    EXPECT_EQ(ValueOf(add1, "param2"), "2");
    EXPECT_EQ(Shown(), (Rows{{"name", "Add1"}, {"param1", ""}, {"param2", "2"}}));
}

TEST_F(InspectorTest, EditorStartsFromTheElementsValue) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    // Changed behind the list's back: the cell still shows the old value.
    add1->GetElement()->SetPropertyByName("param2", "abc");
    FocusGrid();
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    // Makes sure the cell is stale. Were it already "abc", the editor's text could not tell
    // whether it came from the cell or from the element.
    EXPECT_EQ(Grid->Cells(1, 2), "2");
    Press(Qt::Key_F2);
    EXPECT_EQ(EditorText(), "abc");
    // Closing writes the editor's text into the cell and the element.
    Press(Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(1, 2), "abc");
    EXPECT_EQ(ValueOf(add1, "param2"), "abc");
}

// Values longer than a line edit keeps by default (32767 characters) are
// stored whole, however they reach the editor.
enum class LongEdit { Paste, OpenAndClose, TypeAtTheEnd };

// The name is both what PrintTo shows and the suffix of the generated test, so it must be unique
// and made of letters and digits.
struct LongValueCase {
    const char* name;
    LongEdit edit;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the
// struct's raw bytes.
void PrintTo(const LongValueCase& c, std::ostream* out) {
    *out << c.name;
}

// InspectorTest already brings the fixture base, so only the parameter interface is added;
// TestWithParam would bring in a second ::testing::Test.
class LongValueTest : public InspectorTest, public ::testing::WithParamInterface<LongValueCase> {};

TEST_P(LongValueTest, IsStoredWhole) {
    const LongValueCase& c = GetParam();
    // 40000 digits and two letters make 40002 UTF-16 units, well over 32767. In UTF-8 the letters
    // take 2 and 3 bytes, so the element holds 40005 bytes; a cut or a wrong conversion changes
    // one of the sizes.
    const QString longText =
        QStringLiteral("0123456789").repeated(4000) + QStringLiteral("\u00e4\u20ac");
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    QString expected = longText;
    // A paste starts from the short default value with the long text on the clipboard. The other
    // cases put the long text in the element first, so the editor has to load it whole when it
    // opens.
    if (c.edit == LongEdit::Paste) {
        QGuiApplication::clipboard()->setText(longText);
    } else {
        add1->GetElement()->SetPropertyByName("param1", longText.toStdString());
    }
    FocusGrid();
    Press(Qt::Key_Down);
    Press(Qt::Key_F2);
    ASSERT_TRUE(Grid->EditorMode());
    switch (c.edit) {
    case LongEdit::Paste:
        // Selects the old value so that the paste replaces it rather than adding to it.
        Press(Qt::Key_A, Qt::ControlModifier);
        Press(Qt::Key_V, Qt::ControlModifier);
        break;
    case LongEdit::OpenAndClose:
        break;
    case LongEdit::TypeAtTheEnd:
        // Relies on F2 leaving the cursor at the end with nothing selected; otherwise the 7 would
        // land elsewhere or replace the long text.
        Type("7");
        expected += u'7';
        break;
    }
    // Compared whole; a difference shows as lengths, not as 40000 characters.
    const std::string stored = expected.toStdString();
    auto expectWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        // The element's size counts UTF-8 bytes and the cell's counts UTF-16 units, so each is
        // compared with its own form of the expected text.
        EXPECT_EQ(ValueOf(add1, "param1").size(), stored.size());
        EXPECT_TRUE(ValueOf(add1, "param1") == stored);
        EXPECT_EQ(Grid->Cells(1, 1).size(), expected.size());
        EXPECT_TRUE(Grid->Cells(1, 1) == expected);
    };
    EXPECT_EQ(EditorText().size(), expected.size());
    // Without an edit nothing has been written yet, and the cell still shows the value from before
    // SetPropertyByName; only closing brings it up to date.
    if (c.edit != LongEdit::OpenAndClose)
        expectWhole("written through");
    Press(Qt::Key_Return);
    expectWhole("after closing");
}

INSTANTIATE_TEST_SUITE_P(Inspector, LongValueTest,
                         ::testing::Values(LongValueCase{"Paste", LongEdit::Paste},
                                           LongValueCase{"OpenAndClose", LongEdit::OpenAndClose},
                                           LongValueCase{"TypeAtTheEnd", LongEdit::TypeAtTheEnd}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InspectorTest, NameRowChangesOnlyTheCell) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    PaintCounter paints(add1);
    FocusGrid();
    ASSERT_EQ(Grid->Row(), 0);
    // Lets pending paints happen before the reset, so that the zero expected below speaks only for
    // the edit.
    Settle();
    paints.Reset();
    Type("Zed");
    Press(Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(1, 0), "Zed");
    EXPECT_EQ(ValueOf(add1, "name"), "Add1");
    EXPECT_EQ(add1->objectName(), "Add1");
    Settle();
    EXPECT_EQ(paints.Count(), 0);

    // The editor starts again from the element's value.
    Press(Qt::Key_F2);
    EXPECT_EQ(EditorText(), "Add1");
    Press(Qt::Key_Return);

    Type("Q");
    Press(Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(1, 0), "Q");
    // Focusing the element again shows its name again.
    Click(add1);
    EXPECT_EQ(Shown(), Add1Rows);
    EXPECT_EQ(ValueOf(add1, "name"), "Add1");
}

TEST_F(InspectorTest, EachAddShowsItsOwnValues) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    RvComponent* add2 = PlaceOnDesign("Add", {120, 20});
    ASSERT_NE(add1, nullptr);
    ASSERT_NE(add2, nullptr);
    // add2 was placed last, so add1 has to be clicked before the list edits it.
    Click(add1);
    FocusGrid();
    Press(Qt::Key_Down);
    Type("42");
    Press(Qt::Key_Return);
    EXPECT_EQ(ValueOf(add1, "param1"), "42");

    Click(add2);
    EXPECT_EQ(NameBox(), "Add2");
    // The 42 typed for add1 must not carry over: add2 keeps its own default of 1.
    EXPECT_EQ(Shown(), (Rows{{"name", "Add2"}, {"param1", "1"}, {"param2", "2"}}));
    EXPECT_EQ(ValueOf(add2, "param1"), "1");

    Click(add1);
    EXPECT_EQ(Shown(), (Rows{{"name", "Add1"}, {"param1", "42"}, {"param2", "2"}}));
}

TEST_F(InspectorTest, TabWrapsAndColumnZeroIsNeverCurrent) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    FocusGrid();
    const auto current = [this] { return Grid->currentIndex(); };
    const auto nameCell = [this](int row) {
        // Given in the viewport's coordinates, which the mouse events sent to the viewport below
        // need.
        return Grid->visualRect(Grid->model()->index(row, 0)).center();
    };
    // The steps run in order and each starts from the row the last one left: 0, 1, 2, then 0 by
    // wrapping, 2 by wrapping back, 1. The clicks aim at rows 2 and 0, so a click that moved the
    // current row away from 1 would show.
    const struct {
        const char* name;
        std::function<void()> act;
        int row;
    } steps[] = {
        {"Tab", [] { Press(Qt::Key_Tab); }, 1},
        {"Tab", [] { Press(Qt::Key_Tab); }, 2},
        {"Tab wraps", [] { Press(Qt::Key_Tab); }, 0},
        {"Shift+Tab wraps", [] { Press(Qt::Key_Backtab, Qt::ShiftModifier); }, 2},
        {"Shift+Tab", [] { Press(Qt::Key_Backtab, Qt::ShiftModifier); }, 1},
        {"Left", [] { Press(Qt::Key_Left); }, 1},
        {"Home", [] { Press(Qt::Key_Home); }, 1},
        {"click name cell",
         [&] { QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, nameCell(2)); }, 1},
        {"double-click name cell",
         [&] { QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, nameCell(0)); }, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(current().column(), 1);
        EXPECT_EQ(current().row(), step.row);
    }

    // Tab with the editor open ends the edit there and moves on.
    Type("3");
    EXPECT_EQ(ValueOf(add1, "param1"), "3");
    Press(Qt::Key_Tab);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(current(), Grid->model()->index(2, 1));
    EXPECT_EQ(ValueOf(add1, "param1"), "3");
    EXPECT_EQ(ValueOf(add1, "param2"), "2");
}

TEST_F(InspectorTest, TabInAOneRowListKeepsTheEditorOpen) {
    RvComponent* sub1 = PlaceOnDesign("Sub", {20, 20});
    ASSERT_NE(sub1, nullptr);
    // The only row here is the name row, whose edits stay in the cell, so these values must be the
    // same at the end.
    const std::vector<std::string> before = ValuesOf(sub1->GetElement());
    FocusGrid();
    Type("q");
    ASSERT_EQ(EditorText(), "q");
    // With one row, the next and the previous cell are both the current one, so neither key has
    // anywhere to go.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        Press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(Grid->EditorMode());
        EXPECT_EQ(EditorText(), "q");
        EXPECT_EQ(Grid->currentIndex(), Grid->model()->index(0, 1));
    }
    // Typing goes on in the same editor.
    Type("r");
    // Shows that the editor was never restarted: a new edit would have replaced the text and left
    // only "r".
    EXPECT_EQ(EditorText(), "qr");
    EXPECT_EQ(Grid->Cells(1, 0), "qr");
    EXPECT_EQ(ValuesOf(sub1->GetElement()), before);
}

// Dead keys, compose sequences and input methods send their text as
// input-method events to the focused control.
TEST_F(InspectorTest, InputMethodTextIsWrittenThroughLikeTypedText) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    FocusGrid();
    Press(Qt::Key_Down);
    ASSERT_FALSE(Grid->EditorMode());
    // The focus widget is looked up for each event: the first commit arrives while no editor is
    // open and has to open one, the second goes to the control focused by then.
    const auto commit = [](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    commit(QStringLiteral("\u00e9"));
    EXPECT_EQ(EditorText(), QStringLiteral("\u00e9"));
    EXPECT_EQ(ValueOf(add1, "param1"), "\u00e9");
    EXPECT_EQ(Grid->currentIndex(), Grid->model()->index(1, 1));
    commit("2");
    EXPECT_EQ(ValueOf(add1, "param1"), "\u00e92");
    Press(Qt::Key_Return);
    EXPECT_EQ(Shown(),
              (Rows{{"name", "Add1"}, {"param1", QStringLiteral("\u00e92")}, {"param2", "2"}}));
    EXPECT_EQ(ValueOf(add1, "param2"), "2");
}

// A screen reader edits the open editor through Qt's accessible line edit,
// which sets the editor's text as a program would. Each edit is written
// through at once, as typed text is, and is not shown and then lost.
TEST_F(InspectorTest, AnAssistiveToolsEditIsWrittenThroughLikeTypedText) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    FocusGrid();
    Press(Qt::Key_Down);
    Press(Qt::Key_F2);
    ASSERT_TRUE(Grid->EditorMode());
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Grid->InplaceEditor());
    // Both interfaces are needed: the editable one makes the changes, the text one gives the
    // length for replacing everything.
    ASSERT_TRUE(field && field->editableTextInterface() && field->textInterface());
    QAccessibleEditableTextInterface* edit = field->editableTextInterface();
    // Each edit works on the previous result: "777" replaces all, inserting 8 at offset 3 gives
    // "7778", and deleting from 0 up to but not including 2 leaves "78".
    const struct {
        const char* edit;
        std::function<void()> act;
        const char* value;
    } edits[] = {
        {"contents set",
         [&] { edit->replaceText(0, field->textInterface()->characterCount(), "777"); }, "777"},
        {"text inserted", [&] { edit->insertText(3, "8"); }, "7778"},
        {"text deleted", [&] { edit->deleteText(0, 2); }, "78"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        e.act();
        // No Settle comes first, so editor, cell and element must agree as soon as the call
        // returns.
        EXPECT_EQ(EditorText(), e.value);
        EXPECT_EQ(Grid->Cells(1, 1), e.value);
        EXPECT_EQ(ValueOf(add1, "param1"), e.value);
    }
    Press(Qt::Key_Return);
    EXPECT_EQ(Shown(), (Rows{{"name", "Add1"}, {"param1", "78"}, {"param2", "2"}}));
    EXPECT_EQ(ValueOf(add1, "param2"), "2");
}

} // namespace
