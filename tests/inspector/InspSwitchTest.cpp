// The focus moving to another element while the inspector's editor is open:
// nothing typed for one element reaches another.

#include "InspectorTest.h"

#include <functional>

namespace {

// The focus moves to another element while the editor is open on param2 of
// Add1: whatever the user does next, nothing typed for Add1 reaches the other
// element.
enum class Next { Nothing, TypeMore, Enter, Tab, ClickCurrentCell, ClickOtherCell };

struct SwitchCase {
    const char* name;
    const char* other; // the type of the element the focus switches to
    Next next;
};

void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << c.name;
}

class SwitchWhileEditing : public InspectorTest,
                           public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchWhileEditing, NeverWritesIntoTheNewElement) {
    const SwitchCase& c = GetParam();
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    RvComponent* other = PlaceOnDesign(c.other, {120, 20});
    ASSERT_NE(add1, nullptr);
    ASSERT_NE(other, nullptr);
    const std::vector<std::string> otherBefore = ValuesOf(other->GetElement());
    const bool sameShape = QString(c.other) == "Add";

    Click(add1);
    FocusGrid();
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Type("93");
    ASSERT_TRUE(Grid->EditorMode());
    ASSERT_EQ(ValueOf(add1, "param2"), "93");

    // The press on the other element moves the focus to the design window
    // while the editor is still open.
    Click(other);
    EXPECT_EQ(InspectorForm->FComponent, other);
    EXPECT_EQ(NameBox(), other->objectName());
    const QString otherName = other->objectName();
    if (sameShape) {
        EXPECT_EQ(Shown(), (Rows{{"name", otherName}, {"param1", "1"}, {"param2", "2"}}));
        EXPECT_EQ(Grid->Row(), 2);
        // An editor still open shows the new element's value.
        if (Grid->EditorMode()) {
            EXPECT_EQ(EditorText(), "2");
        }
    } else {
        EXPECT_EQ(Shown(), (Rows{{"name", otherName}}));
        // Its row is gone, and the editor with it.
        EXPECT_FALSE(Grid->EditorMode());
        EXPECT_EQ(Grid->Row(), 0);
    }
    EXPECT_EQ(ValuesOf(other->GetElement()), otherBefore);
    EXPECT_EQ(ValueOf(add1, "param2"), "93");

    // Back to the inspector, as the user would come back to it.
    QWidget* back = InspectorForm->focusWidget() ? InspectorForm->focusWidget() : Grid;
    switch (c.next) {
    case Next::Nothing:
        break;
    case Next::TypeMore:
        SetFocusTo(back);
        Type("8");
        break;
    case Next::Enter:
        SetFocusTo(back);
        Press(Qt::Key_Return);
        break;
    case Next::Tab:
        SetFocusTo(back);
        Press(Qt::Key_Tab);
        break;
    case Next::ClickCurrentCell:
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {},
                          Grid->visualRect(Grid->model()->index(Grid->Row(), 1)).center());
        break;
    case Next::ClickOtherCell:
        QTest::mouseClick(
            Grid->viewport(), Qt::LeftButton, {},
            Grid->visualRect(Grid->model()->index(Grid->Row() == 0 ? 1 : 0, 1)).center());
        break;
    }
    if (sameShape && c.next == Next::TypeMore) {
        // Typed after the switch, so for the element now shown.
        EXPECT_EQ(ValueOf(other, "param2"), "8");
    } else {
        EXPECT_EQ(ValuesOf(other->GetElement()), otherBefore);
    }
    EXPECT_EQ(ValueOf(add1, "param2"), "93");
    EXPECT_EQ(ValueOf(add1, "param1"), "1");
    EXPECT_EQ(ValueOf(other, "name"), other->objectName().toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchWhileEditing,
    ::testing::Values(SwitchCase{"ToSub_Nothing", "Sub", Next::Nothing},
                      SwitchCase{"ToSub_TypeMore", "Sub", Next::TypeMore},
                      SwitchCase{"ToSub_Enter", "Sub", Next::Enter},
                      SwitchCase{"ToSub_Tab", "Sub", Next::Tab},
                      SwitchCase{"ToSub_ClickCurrentCell", "Sub", Next::ClickCurrentCell},
                      SwitchCase{"ToAdd2_Nothing", "Add", Next::Nothing},
                      SwitchCase{"ToAdd2_TypeMore", "Add", Next::TypeMore},
                      SwitchCase{"ToAdd2_Enter", "Add", Next::Enter},
                      SwitchCase{"ToAdd2_Tab", "Add", Next::Tab},
                      SwitchCase{"ToAdd2_ClickCurrentCell", "Add", Next::ClickCurrentCell},
                      SwitchCase{"ToAdd2_ClickOtherCell", "Add", Next::ClickOtherCell}),
    [](const auto& info) { return info.param.name; });

// The list refilled for another element while the editor stays open on it
// (what the focus handler does when the editor outlives the switch): the
// editor takes the new element's text, and only what is typed afterwards
// reaches the new element.
TEST_F(InspectorTest, RefillUnderAnOpenEditorReloadsIt) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    RvComponent* add2 = PlaceOnDesign("Add", {120, 20});
    RvComponent* sub1 = PlaceOnDesign("Sub", {20, 120});
    ASSERT_NE(add1, nullptr);
    ASSERT_NE(add2, nullptr);
    ASSERT_NE(sub1, nullptr);
    add2->GetElement()->SetPropertyByName("param2", "20");
    Click(add1);
    FocusGrid();
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Type("93");
    ASSERT_TRUE(Grid->EditorMode());

    InspectorForm->FComponent = add2;
    InspectorForm->RefreshProperties();
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(EditorText(), "20");
    EXPECT_EQ(ValueOf(add2, "param2"), "20");
    Type("7");
    Press(Qt::Key_Return);
    EXPECT_EQ(ValueOf(add2, "param2"), "7");
    EXPECT_EQ(ValueOf(add1, "param2"), "93");

    // With fewer rows the editor's row goes, and the editor closes silently.
    Press(Qt::Key_F2);
    Type("5");
    ASSERT_TRUE(Grid->EditorMode());
    const std::vector<std::string> subBefore = ValuesOf(sub1->GetElement());
    InspectorForm->FComponent = sub1;
    InspectorForm->RefreshProperties();
    EXPECT_FALSE(Grid->EditorMode());
    Press(Qt::Key_Return);
    EXPECT_EQ(ValuesOf(sub1->GetElement()), subBefore);
    EXPECT_EQ(ValueOf(add2, "param2"), "75");
}

} // namespace
