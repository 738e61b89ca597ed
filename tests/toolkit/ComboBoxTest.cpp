// The drop-down box with an edit field as the user types into it: the text
// stays the user's own, the list only ever holds what the program put there.

#include "toolkit/ComboBox.h"

#include "support/GuiTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
