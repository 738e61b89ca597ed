// The object inspector on the real palette, design and inspector windows,
// created and shown as start-up does, driven with simulated keys and clicks.

#include "inspector/InspForm.h"
#include "design/DsgnForm.h"
#include "design/RvComp.h"
#include "engine/IFEng.h"
#include "palette/PalForm.h"
#include "support/EditorDriver.h"
#include "support/GuiTest.h"
#include "toolkit/ComboBox.h"
#include "toolkit/PageControl.h"
#include "toolkit/StrGrid.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Readable failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Rows = std::vector<std::pair<QString, QString>>;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* target) : FTarget(target) { target->installEventFilter(this); }
    ~PaintCounter() override {
        if (FTarget)
            FTarget->removeEventFilter(this);
    }
    int Count() const { return FCount; }
    void Reset() { FCount = 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == FTarget && event->type() == QEvent::Paint)
            ++FCount;
        return false;
    }

private:
    QPointer<QWidget> FTarget;
    int FCount = 0;
};

// Every property value of an element, in order.
std::vector<std::string> ValuesOf(const RvElement* element) {
    std::vector<std::string> values;
    for (std::int32_t i = 0; i < element->PropertyCount(); ++i)
        values.push_back(element->GetProperty(i)->GetValue());
    return values;
}

std::string ValueOf(const RvComponent* component, const char* name) {
    const RvProperty* property = component->GetElement()->FindProperty(name);
    return property ? property->GetValue() : "<none>";
}

// Lets pending activations and repaints happen; each may post the next.
void Settle() {
    QTest::qWait(20);
}

class InspectorTest : public ::testing::Test {
protected:
    // The windows as start-up makes them: created in order, then shown in
    // order, so that the inspector ends up active with its list focused.
    void SetUp() override {
        RvCompInitialize();
        Application->CreateForm(PalletteForm);
        Application->CreateForm(DesignForm);
        Application->CreateForm(InspectorForm);
        PalletteForm->Show();
        DesignForm->Show();
        InspectorForm->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(InspectorForm));
        Grid = InspectorForm->StringGridProperties;
    }
    void TearDown() override {
        Application->DestroyForms();
        EXPECT_TRUE(FErrors.Texts().empty()) << FErrors.Texts().front().toStdString();
    }

    // A press on the placed element, as the user gives it the focus.
    static void Click(RvComponent* component) {
        QTest::mouseClick(component, Qt::LeftButton, {}, QPoint(5, 25));
    }

    // The user comes back to the inspector, to its list.
    void FocusGrid() {
        SetFocusTo(Grid);
        ASSERT_TRUE(Grid->hasFocus() || Grid->isAncestorOf(QApplication::focusWidget()));
    }

    // Keys go where the focus is, as the user's would.
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, mods);
    }
    static void Type(const QString& text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
    }

    // What the list shows.
    Rows Shown() const {
        Rows rows;
        for (int row = 0; row < Grid->RowCount(); ++row)
            rows.emplace_back(Grid->Cells(0, row), Grid->Cells(1, row));
        return rows;
    }
    QString NameBox() const { return InspectorForm->ComboBoxItemSelection->currentText(); }
    QString EditorText() const {
        return Grid->InplaceEditor() ? Grid->InplaceEditor()->text() : QStringLiteral("<closed>");
    }

    TStringGrid* Grid = nullptr;

private:
    ErrorRecorder FErrors;
};

const Rows Add1Rows = {{"name", "Add1"}, {"param1", "1"}, {"param2", "2"}};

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

// ---- editing

TEST_F(InspectorTest, WritesEveryKeystrokeThroughAndRepaints) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    PaintCounter paints(add1);
    FocusGrid();
    Press(Qt::Key_Down);
    ASSERT_EQ(Grid->Row(), 1);
    Settle();

    const struct {
        Qt::Key key;
        const char* value;
    } strokes[] = {{Qt::Key_7, "7"}, {Qt::Key_5, "75"}};
    for (const auto& stroke : strokes) {
        SCOPED_TRACE(stroke.value);
        paints.Reset();
        Press(stroke.key);
        EXPECT_TRUE(Grid->EditorMode());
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

struct LongValueCase {
    const char* name;
    LongEdit edit;
};

void PrintTo(const LongValueCase& c, std::ostream* out) {
    *out << c.name;
}

class LongValueTest : public InspectorTest, public ::testing::WithParamInterface<LongValueCase> {};

TEST_P(LongValueTest, IsStoredWhole) {
    const LongValueCase& c = GetParam();
    const QString longText =
        QStringLiteral("0123456789").repeated(4000) + QStringLiteral("\u00e4\u20ac");
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    QString expected = longText;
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
        Press(Qt::Key_A, Qt::ControlModifier);
        Press(Qt::Key_V, Qt::ControlModifier);
        break;
    case LongEdit::OpenAndClose:
        break;
    case LongEdit::TypeAtTheEnd:
        Type("7");
        expected += u'7';
        break;
    }
    // Compared whole; a difference shows as lengths, not as 40000 characters.
    const std::string stored = expected.toStdString();
    auto expectWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(ValueOf(add1, "param1").size(), stored.size());
        EXPECT_TRUE(ValueOf(add1, "param1") == stored);
        EXPECT_EQ(Grid->Cells(1, 1).size(), expected.size());
        EXPECT_TRUE(Grid->Cells(1, 1) == expected);
    };
    EXPECT_EQ(EditorText().size(), expected.size());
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
    Click(add1);
    FocusGrid();
    Press(Qt::Key_Down);
    Type("42");
    Press(Qt::Key_Return);
    EXPECT_EQ(ValueOf(add1, "param1"), "42");

    Click(add2);
    EXPECT_EQ(NameBox(), "Add2");
    EXPECT_EQ(Shown(), (Rows{{"name", "Add2"}, {"param1", "1"}, {"param2", "2"}}));
    EXPECT_EQ(ValueOf(add2, "param1"), "1");

    Click(add1);
    EXPECT_EQ(Shown(), (Rows{{"name", "Add1"}, {"param1", "42"}, {"param2", "2"}}));
}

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

TEST_F(InspectorTest, TabWrapsAndColumnZeroIsNeverCurrent) {
    RvComponent* add1 = PlaceOnDesign("Add", {20, 20});
    ASSERT_NE(add1, nullptr);
    FocusGrid();
    const auto current = [this] { return Grid->currentIndex(); };
    const auto nameCell = [this](int row) {
        return Grid->visualRect(Grid->model()->index(row, 0)).center();
    };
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
    const std::vector<std::string> before = ValuesOf(sub1->GetElement());
    FocusGrid();
    Type("q");
    ASSERT_EQ(EditorText(), "q");
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        Press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(Grid->EditorMode());
        EXPECT_EQ(EditorText(), "q");
        EXPECT_EQ(Grid->currentIndex(), Grid->model()->index(0, 1));
    }
    // Typing goes on in the same editor.
    Type("r");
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
    ASSERT_TRUE(field && field->editableTextInterface() && field->textInterface());
    QAccessibleEditableTextInterface* edit = field->editableTextInterface();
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
        EXPECT_EQ(EditorText(), e.value);
        EXPECT_EQ(Grid->Cells(1, 1), e.value);
        EXPECT_EQ(ValueOf(add1, "param1"), e.value);
    }
    Press(Qt::Key_Return);
    EXPECT_EQ(Shown(), (Rows{{"name", "Add1"}, {"param1", "78"}, {"param2", "2"}}));
    EXPECT_EQ(ValueOf(add1, "param2"), "2");
}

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
