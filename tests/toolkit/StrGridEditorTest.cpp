// The string grid's line editor: text from input methods, what the focus
// leaving and coming back does to it, the program changing its cell, and
// failing handlers.

#include "StrGridTest.h"

#include "toolkit/Errors.h"

#include <QInputMethodEvent>

namespace {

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

} // namespace
