// The drop-down box as the user types into it, opens its list and turns the
// mouse wheel over it: the text stays the user's own, the list only ever
// holds what the program put there, its entries are ItemHeight pixels high,
// and the wheel picks an entry only while the box has the keyboard focus. A
// pick-only box shows each entry whole.

#include "toolkit/ComboBox.h"

#include "support/GuiTest.h"
#include "support/TextInk.h"
#include "toolkit/Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

class ComboBoxTest : public testing::Test {
protected:
    void SetUp() override {
        box = new TComboBox(&window);
        box->setGeometry(2, 2, 184, 21);
        window.resize(200, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
    }

    void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }

    QWidget window;
    TComboBox* box = nullptr;
};

TEST_F(ComboBoxTest, HasAnEditFieldByDefaultAndPickOnlyOnRequest) {
    EXPECT_EQ(box->Style(), TComboBox::csDropDown);
    EXPECT_TRUE(box->isEditable());
    box->SetStyle(TComboBox::csDropDownList);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->lineEdit(), nullptr);
    // As a stored layout sets it.
    EXPECT_TRUE(box->setProperty("Style", QVariant(int(TComboBox::csDropDown))));
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(box->lineEdit()->completer(), nullptr);
}

TEST_F(ComboBoxTest, EnterKeepsTheTextOutOfTheList) {
    Type("Add7");
    Press(Qt::Key_Return);
    Type("x");
    Press(Qt::Key_Enter);
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(box->currentText(), "Add7x");
    EXPECT_EQ(box->currentIndex(), -1);
}

TEST_F(ComboBoxTest, TypingNeverCompletes) {
    // Also not from entries the program put in the list.
    box->addItem(QStringLiteral("Add1"));
    box->setEditText(QString());
    Type("A");
    EXPECT_EQ(box->currentText(), "A");
    EXPECT_FALSE(box->lineEdit()->hasSelectedText());
    Press(Qt::Key_Return);
    EXPECT_EQ(box->currentText(), "A");
    EXPECT_EQ(box->count(), 1);
}

struct ItemHeightCase {
    const char* name;
    TComboBox::TComboBoxStyle style;
    int itemHeight;
};

void PrintTo(const ItemHeightCase& c, std::ostream* os) {
    *os << c.name;
}

class ComboBoxItemHeight : public ComboBoxTest,
                           public ::testing::WithParamInterface<ItemHeightCase> {};

TEST_P(ComboBoxItemHeight, ListEntriesAreItemHeightHigh) {
    const ItemHeightCase& c = GetParam();
    box->SetStyle(c.style);
    box->SetItemHeight(c.itemHeight);
    box->addItems({"Function", "Pipes", "Views"});
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));

    for (int row = 0; row < box->count(); ++row)
        EXPECT_EQ(list->visualRect(list->model()->index(row, 0)).height(), c.itemHeight) << row;
    // The list window holds the three entries and nothing more.
    EXPECT_EQ(list->viewport()->height(), 3 * c.itemHeight);
    box->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComboBoxItemHeight,
    ::testing::Values(ItemHeightCase{"PickOnly15", TComboBox::csDropDownList, 15},
                      ItemHeightCase{"EditField13", TComboBox::csDropDown, 13}),
    [](const auto& info) { return std::string(info.param.name); });

// A turn of the wheel over a pick-only box: who has the focus decides.
enum class Focus { Box, AnotherControl, AnotherWindow };

struct WheelCase {
    const char* name;
    Focus focus;
    int index; // after one step down from the first entry
};

void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.name;
}

class ComboBoxWheel : public ComboBoxTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(ComboBoxWheel, StepsOnlyWithTheFocus) {
    const WheelCase& c = GetParam();
    box->SetStyle(TComboBox::csDropDownList);
    box->addItems({"Function", "Pipes", "Views"});
    box->setCurrentIndex(0);
    auto* other = new QLineEdit(&window);
    other->setGeometry(2, 25, 100, 12);
    other->show();
    QWidget otherWindow;
    if (c.focus == Focus::AnotherControl) {
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
    } else if (c.focus == Focus::AnotherWindow) {
        otherWindow.resize(100, 40);
        otherWindow.show();
        ActivateNow(&otherWindow);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&otherWindow));
        ASSERT_EQ(window.focusWidget(), box) << "the focus of its own window";
    }
    ASSERT_EQ(box->hasFocus(), c.focus == Focus::Box);
    QSignalSpy picked(box, &QComboBox::activated);

    const QPointF at = QRectF(box->rect()).center();
    QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);

    EXPECT_EQ(box->currentIndex(), c.index);
    EXPECT_EQ(picked.count(), c.index == 0 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComboBoxWheel,
    ::testing::Values(WheelCase{"OwnFocus", Focus::Box, 1},
                      WheelCase{"AnotherControlFocused", Focus::AnotherControl, 0},
                      WheelCase{"AnotherWindowActive", Focus::AnotherWindow, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A pick-only box narrows the window's font until its widest entry fits the
// edit field, whenever its entries change; a box one types in scrolls its
// text and keeps the font. DejaVu Sans is the font the editor's package
// brings along.
struct EntriesCase {
    const char* name;
    TComboBox::TComboBoxStyle style;
    int width;
    std::vector<const char*> entries;
    std::vector<const char*> later; // the entries once shown; empty: unchanged
    bool narrowed;
};

void PrintTo(const EntriesCase& c, std::ostream* out) {
    *out << c.name;
}

struct ComboBoxEntries : ::testing::TestWithParam<EntriesCase> {};

TEST_P(ComboBoxEntries, ShowWholeInTheEditField) {
    const EntriesCase& c = GetParam();
    QWidget window;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    window.setFont(font);
    window.resize(200, 30);
    auto* box = new TComboBox(&window);
    box->SetStyle(c.style);
    box->setGeometry(2, 2, c.width, 23);
    for (const char* entry : c.entries)
        box->addItem(QString::fromUtf8(entry));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (!c.later.empty()) {
        box->clear();
        for (const char* entry : c.later)
            box->addItem(QString::fromUtf8(entry));
    }

    if (c.style == TComboBox::csDropDownList)
        ExpectEntriesWhole(box);
    EXPECT_EQ(box->font().family(), font.family());
    if (c.narrowed) {
        EXPECT_LT(box->font().pixelSize(), 12);
    } else {
        EXPECT_EQ(box->font().pixelSize(), 12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DejaVuSans12, ComboBoxEntries,
    ::testing::Values(
        // The palette's page selector.
        EntriesCase{"WidestEntryTooWide",
                    TComboBox::csDropDownList,
                    66,
                    {"Function", "Pipes", "Views"},
                    {},
                    true},
        EntriesCase{"EntriesFit",
                    TComboBox::csDropDownList,
                    120,
                    {"Function", "Pipes", "Views"},
                    {},
                    false},
        EntriesCase{"WideEntryAddedOnceShown",
                    TComboBox::csDropDownList,
                    66,
                    {"Pipes", "Views"},
                    {"Pipes", "Views", "Function"},
                    true},
        EntriesCase{"WideEntryGoneOnceShown",
                    TComboBox::csDropDownList,
                    66,
                    {"Function", "Pipes"},
                    {"Pipes", "Views"},
                    false},
        EntriesCase{
            "TypedIn", TComboBox::csDropDown, 66, {"Function", "Pipes", "Views"}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
