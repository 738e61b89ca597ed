// The string grid's cells as its row count changes: hidden rows keep what
// they hold, and an editor on a row that goes closes silently.

#include "StrGridTest.h"

namespace {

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

} // namespace
