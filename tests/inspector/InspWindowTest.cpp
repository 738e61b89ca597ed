// The inspector window's other parts (its name box and spare pages), the
// inspector hidden or gone, and an element with no visible property.

#include "InspectorTest.h"

#include "toolkit/PageControl.h"

#include <QTabBar>

#include <memory>

namespace {

// ---- the window's other parts

TEST_F(InspectorTest, NameBoxAndSparePagesKeepTheirTextToThemselves) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    const std::vector<std::string> before = ValuesOf(add1->GetElement());

    TComboBox* nameBox = InspectorForm->ComboBoxItemSelection;
    SetFocusTo(nameBox);
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("xyz");
    EXPECT_EQ(NameBox(), "xyz");
    // Enter makes no list entry of it, so nothing completes to it later.
    Press(Qt::Key_Return);
    EXPECT_EQ(nameBox->count(), 0);
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("x");
    EXPECT_EQ(NameBox(), "x");
    Type("yz");
    Press(Qt::Key_Enter);
    EXPECT_EQ(nameBox->count(), 0);
    EXPECT_EQ(NameBox(), "xyz");

    TPageControl* pages = InspectorForm->PageControl;
    const struct {
        int page;
        TStringGrid* grid;
        const char* text;
    } spares[] = {{1, InspectorForm->StringGridInput, "abc"},
                  {2, InspectorForm->StringGridOutput, "def"}};
    for (const auto& spare : spares) {
        SCOPED_TRACE(spare.text);
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                          pages->tabBar()->tabRect(spare.page).center());
        ASSERT_EQ(pages->currentIndex(), spare.page);
        SetFocusTo(spare.grid);
        // The editor is open whenever the list has the focus.
        EXPECT_TRUE(spare.grid->EditorMode());
        Type(spare.text);
        Press(Qt::Key_Return);
        EXPECT_EQ(spare.grid->Cells(1, 0), spare.text);
    }
    EXPECT_EQ(InspectorForm->StringGridInput->Cells(1, 0), "abc");
    EXPECT_EQ(InspectorForm->StringGridOutput->Cells(1, 0), "def");
    EXPECT_EQ(NameBox(), "xyz");
    EXPECT_EQ(Shown(), Add1Rows);
    EXPECT_EQ(ValuesOf(add1->GetElement()), before);
    EXPECT_EQ(add1->objectName(), "Add1");

    // The next refill puts the element's name back.
    Click(add1);
    EXPECT_EQ(NameBox(), "Add1");
}

TEST_F(InspectorTest, HiddenInspectorKeepsFollowing) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    FocusGrid();
    Press(Qt::Key_Down);
    Type("5");
    Press(Qt::Key_Return);

    InspectorForm->close();
    EXPECT_FALSE(InspectorForm->isVisible());
    ASSERT_NE(InspectorForm, nullptr);

    RvComponent* sub1 = PlaceOnDesign("Sub", {120, 20});
    ASSERT_NE(sub1, nullptr);
    EXPECT_EQ(NameBox(), "Sub1");
    EXPECT_EQ(Shown(), (Rows{{"name", "Sub1"}}));
    Click(add1);
    EXPECT_EQ(NameBox(), "Add1");
    EXPECT_EQ(Shown(), (Rows{{"name", "Add1"}, {"param1", "5"}, {"param2", "2"}}));
    EXPECT_EQ(ValueOf(add1, "param1"), "5");
    EXPECT_FALSE(InspectorForm->isVisible());
}

TEST_F(InspectorTest, NotificationsAfterDestructionReachNobody) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    RvComponent* add2 = PlaceOnDesign("Add", {120, 20});
    ASSERT_NE(add1, nullptr);
    ASSERT_NE(add2, nullptr);

    // A second inspector takes the one handler slot over.
    auto second = std::make_unique<TInspectorForm>();
    second->DoCreate();
    Click(add1);
    EXPECT_EQ(second->ComboBoxItemSelection->currentText(), "Add1");
    EXPECT_EQ(NameBox(), "Add2");

    // Gone: focus changes find no handler any more.
    second.reset();
    Click(add2);
    Click(add1);
    add1->clearFocus();
    EXPECT_EQ(NameBox(), "Add2");

    // The end of the run: the inspector goes first, then the design window
    // with its focused element.
    Click(add2);
    Application->DestroyForms();
    EXPECT_EQ(InspectorForm, nullptr);
    EXPECT_EQ(DesignForm, nullptr);
}

// ---- an element without visible properties (not in the catalogue)

class HiddenOnlyBuilder : public RvElementBuilder {
public:
    void Build() override {
        // "Ed": its name is visible and, unlike the catalogue's, editable.
        FElements.push_back(Make("Ed", true, true));
        FElements.push_back(Make("Hid", false, false));
    }
    void Finish() override {}
    RvElement* First() override {
        FCursor = 0;
        return Next();
    }
    RvElement* Next() override {
        return FCursor < FElements.size() ? FElements[FCursor++] : nullptr;
    }

private:
    static RvElement* Make(const char* name, bool visible, bool editable) {
        auto element = std::make_unique<RvElementTest>();
        element->AddProperty(std::make_unique<RvProperty>(3, "page", "P", false, false));
        element->AddProperty(std::make_unique<RvProperty>(3, "sheet", "S", false, false));
        element->AddProperty(std::make_unique<RvProperty>(3, "name", name, visible, editable));
        element->AddProperty(std::make_unique<RvProperty>(1, "height", "50", false, true));
        element->AddProperty(std::make_unique<RvProperty>(1, "width", "50", false, true));
        return element.release();
    }
    std::vector<RvElement*> FElements;
    std::size_t FCursor = 0;
};

class NoVisiblePropertyTest : public InspectorTest {
protected:
    void SetUp() override {
        TPalletteForm::MakeBuilder = [] {
            return std::unique_ptr<RvElementBuilder>(std::make_unique<HiddenOnlyBuilder>());
        };
        InspectorTest::SetUp();
    }
    void TearDown() override {
        InspectorTest::TearDown();
        TPalletteForm::MakeBuilder = FDefault;
    }

private:
    TPalletteForm::BuilderFactory FDefault = TPalletteForm::MakeBuilder;
};

TEST_F(NoVisiblePropertyTest, LeftOverRowEditsNoElement) {
    RvComponent* ed1 = PlaceOnDesign("Ed", {20, 20});
    ASSERT_NE(ed1, nullptr);
    EXPECT_EQ(Shown(), (Rows{{"name", "Ed1"}}));
    RvComponent* hid1 = PlaceOnDesign("Hid", {120, 20});
    ASSERT_NE(hid1, nullptr);
    EXPECT_EQ(InspectorForm->FComponent, hid1);
    EXPECT_EQ(InspectorForm->VisiblePropertyCount(), 0);
    EXPECT_EQ(NameBox(), "Hid1");
    // The one row still holds what the earlier refill left there.
    EXPECT_EQ(Shown(), (Rows{{"name", "Ed1"}}));
    const std::vector<std::string> edBefore = ValuesOf(ed1->GetElement());
    const std::vector<std::string> hidBefore = ValuesOf(hid1->GetElement());

    FocusGrid();
    Press(Qt::Key_F2);
    Type("X");
    Press(Qt::Key_Return);
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Return);
    EXPECT_EQ(ValuesOf(ed1->GetElement()), edBefore);
    EXPECT_EQ(ValuesOf(hid1->GetElement()), hidBefore);
}

} // namespace
