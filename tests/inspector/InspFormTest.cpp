// The object inspector at start-up, and its list refilled as the focus moves
// between the placed elements and elsewhere.

#include "InspectorTest.h"

#include "toolkit/PageControl.h"

#include <QTabBar>

#include <functional>

namespace {

// ---- start-up

TEST_F(InspectorTest, StartsEmptyWithItsStoredLayout) {
    EXPECT_EQ(InspectorForm->FComponent, nullptr);
    EXPECT_EQ(NameBox(), "");
    EXPECT_EQ(Shown(), (Rows{{"", ""}}));
    EXPECT_EQ(Grid->Objects(0, 0), nullptr);
    EXPECT_EQ(Grid->Objects(1, 0), nullptr);
    for (TStringGrid* spare : {InspectorForm->StringGridInput, InspectorForm->StringGridOutput}) {
        SCOPED_TRACE(spare->objectName().toStdString());
        ASSERT_EQ(spare->RowCount(), 8);
        for (int row = 0; row < 8; ++row) {
            EXPECT_EQ(spare->Cells(0, row), "");
            EXPECT_EQ(spare->Cells(1, row), "");
        }
        EXPECT_TRUE(spare->AlwaysShowEditor());
    }
    EXPECT_FALSE(Grid->AlwaysShowEditor());

    // Active, with the property list focused.
    EXPECT_EQ(QApplication::activeWindow(), InspectorForm);
    EXPECT_EQ(QApplication::focusWidget(), Grid);

    EXPECT_EQ(InspectorForm->windowTitle(), "Object Inspector");
    EXPECT_EQ(InspectorForm->pos(), QPoint(0, 200));
    EXPECT_EQ(InspectorForm->size(), QSize(192, 251));
    EXPECT_FALSE(InspectorForm->windowIcon().isNull());
    EXPECT_EQ(InspectorForm->font().pixelSize(), 11);

    TComboBox* nameBox = InspectorForm->ComboBoxItemSelection;
    EXPECT_EQ(nameBox->Style(), TComboBox::csDropDown);
    EXPECT_EQ(nameBox->ItemHeight(), 13);
    EXPECT_EQ(nameBox->count(), 0);
    EXPECT_EQ(nameBox->geometry(), QRect(2, 2, 184, 21));

    TPageControl* pages = InspectorForm->PageControl;
    EXPECT_EQ(pages->geometry(), QRect(0, 26, 188, 274));
    // Every caption fits its tab, whatever font stands in for the stored one.
    const QFontMetrics tabFont(pages->tabBar()->font());
    for (int i = 0; i < pages->count(); ++i) {
        SCOPED_TRACE(pages->tabText(i).toStdString());
        EXPECT_GE(pages->tabBar()->tabRect(i).width(),
                  tabFont.horizontalAdvance(pages->tabText(i)));
        EXPECT_GE(pages->tabBar()->tabRect(i).height(), tabFont.height());
    }
    // ...and all three fit side by side.
    EXPECT_EQ(InspectorForm->FindComponent("windows"), nullptr);
    EXPECT_LE(pages->tabBar()->tabRect(2).right(), pages->width());
    EXPECT_LE(QFontMetrics(Grid->font()).height(), 20);
    EXPECT_LE(QFontMetrics(nameBox->font()).height(), 21);
    // Taller than the client area: its lower part is cut off.
    EXPECT_GT(pages->geometry().bottom(), InspectorForm->height());
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Properties");
    EXPECT_EQ(pages->tabText(1), "Input");
    EXPECT_EQ(pages->tabText(2), "Output");
    EXPECT_EQ(pages->ActivePage(), InspectorForm->TabSheetProperties);
    EXPECT_EQ(pages->Pages(1), InspectorForm->TabSheetInput);
    EXPECT_EQ(pages->Pages(2), InspectorForm->TabSheetOutput);

    // Each list fills its page; none is reached with Tab.
    const std::pair<TStringGrid*, TTabSheet*> lists[] = {
        {Grid, InspectorForm->TabSheetProperties},
        {InspectorForm->StringGridInput, InspectorForm->TabSheetInput},
        {InspectorForm->StringGridOutput, InspectorForm->TabSheetOutput},
    };
    for (const auto& [grid, sheet] : lists) {
        SCOPED_TRACE(grid->objectName().toStdString());
        EXPECT_EQ(grid->parentWidget(), sheet);
        pages->setCurrentWidget(sheet);
        EXPECT_EQ(grid->geometry(), sheet->rect());
        EXPECT_FALSE(grid->focusPolicy() & Qt::TabFocus);
        // 87 x 20 cells with a one-pixel line beside each: the two columns
        // fill the 176 pixels inside the 2-pixel border exactly.
        EXPECT_EQ(grid->visualRect(grid->model()->index(0, 0)), QRect(0, 0, 87, 20));
        EXPECT_EQ(grid->visualRect(grid->model()->index(0, 1)), QRect(88, 0, 87, 20));
        EXPECT_EQ(grid->frameWidth(), 2);
        EXPECT_EQ(grid->viewport()->width(), 176);
        if (grid->RowCount() > 1) {
            EXPECT_EQ(grid->visualRect(grid->model()->index(1, 1)), QRect(88, 21, 87, 20));
        }
        EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_TRUE(grid->Editing());
        EXPECT_TRUE(grid->Tabs());
    }
}

// ---- refilling

TEST_F(InspectorTest, RefillsFromEachPlacedElement) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    ASSERT_EQ(add1->objectName(), "Add1");
    EXPECT_EQ(InspectorForm->FComponent, add1);
    EXPECT_EQ(NameBox(), "Add1");
    EXPECT_EQ(Shown(), Add1Rows);
    // Each row keeps its property and the property's index among all of the
    // element's properties.
    const std::int32_t indices[] = {2, 6, 7};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Grid->Objects(0, row), add1->GetElement()->GetProperty(indices[row]));
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(Grid->Objects(1, row)), indices[row]);
    }

    RvComponent* sub1 = PlaceOnDesign("Sub", {120, 20});
    ASSERT_NE(sub1, nullptr);
    EXPECT_EQ(InspectorForm->FComponent, sub1);
    EXPECT_EQ(NameBox(), "Sub1");
    EXPECT_EQ(Shown(), (Rows{{"name", "Sub1"}}));
    EXPECT_EQ(Grid->Objects(0, 0), sub1->GetElement()->FindProperty("name"));
    // Add1's rows are hidden, not cleared.
    EXPECT_EQ(Grid->Cells(0, 1), "param1");
    EXPECT_EQ(Grid->Cells(1, 2), "2");

    // The same element focused again shows its current values.
    add1->GetElement()->SetPropertyByName("param1", "33");
    Click(add1);
    EXPECT_EQ(Shown(), (Rows{{"name", "Add1"}, {"param1", "33"}, {"param2", "2"}}));
    // Back from the inspector to the element it already shows.
    add1->GetElement()->SetPropertyByName("param2", "44");
    FocusGrid();
    Click(add1);
    EXPECT_EQ(Shown(), (Rows{{"name", "Add1"}, {"param1", "33"}, {"param2", "44"}}));
}

class OneRowTypes : public InspectorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OneRowTypes, ShowOnlyTheirName) {
    PlaceOnDesign("Add", {20, 20});
    const QString type = GetParam();
    RvComponent* placed = PlaceOnDesign(type, {120, 20});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(NameBox(), type + "1");
    EXPECT_EQ(Shown(), (Rows{{"name", type + "1"}}));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, OneRowTypes, ::testing::Values("Sub", "Mul", "Pipe", "View"));

// Focus moving to anything but a placed element changes nothing, not even by
// a refill of the same element.
struct ElsewhereCase {
    const char* name;
    std::function<QWidget*()> target; // null: the focus goes nowhere
};

void PrintTo(const ElsewhereCase& c, std::ostream* out) {
    *out << c.name;
}

class FocusElsewhere : public InspectorTest, public ::testing::WithParamInterface<ElsewhereCase> {};

TEST_P(FocusElsewhere, LeavesTheListAsItWas) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    add1->GetElement()->SetPropertyByName("param1", "99");
    if (QWidget* target = GetParam().target()) {
        SetFocusTo(target);
        ASSERT_TRUE(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
    } else {
        add1->clearFocus();
        ASSERT_EQ(QApplication::focusWidget(), nullptr);
    }
    EXPECT_EQ(InspectorForm->FComponent, add1);
    EXPECT_EQ(NameBox(), "Add1");
    EXPECT_EQ(Shown(), Add1Rows);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FocusElsewhere,
    ::testing::Values(
        ElsewhereCase{"PaletteSelector", [] { return PalletteForm->PageControlSelector; }},
        ElsewhereCase{"InspectorNameBox", [] { return InspectorForm->ComboBoxItemSelection; }},
        ElsewhereCase{"PropertyList", [] { return InspectorForm->StringGridProperties; }},
        ElsewhereCase{"InputList",
                      [] {
                          InspectorForm->PageControl->setCurrentIndex(1);
                          return InspectorForm->StringGridInput;
                      }},
        ElsewhereCase{"DesignSurface", [] { return DesignForm->Surface(); }},
        ElsewhereCase{"Nothing", []() -> QWidget* { return nullptr; }}),
    [](const auto& info) { return info.param.name; });

} // namespace
