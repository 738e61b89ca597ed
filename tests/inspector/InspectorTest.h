#pragma once
// Shared fixture of the inspector tests: the real palette, design and
// inspector windows, created and shown as start-up does, driven with
// simulated keys and clicks.

#include "design/DsgnForm.h"
#include "design/RvComp.h"
#include "engine/IFEng.h"
#include "inspector/InspForm.h"
#include "palette/PalForm.h"
#include "support/EditorDriver.h"
#include "support/GuiTest.h"
#include "toolkit/ComboBox.h"
#include "toolkit/StrGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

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
inline std::vector<std::string> ValuesOf(const RvElement* element) {
    std::vector<std::string> values;
    for (std::int32_t i = 0; i < element->PropertyCount(); ++i)
        values.push_back(element->GetProperty(i)->GetValue());
    return values;
}

inline std::string ValueOf(const RvComponent* component, const char* name) {
    const RvProperty* property = component->GetElement()->FindProperty(name);
    return property ? property->GetValue() : "<none>";
}

// Lets pending activations and repaints happen; each may post the next.
inline void Settle() {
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

inline const Rows Add1Rows = {{"name", "Add1"}, {"param1", "1"}, {"param2", "2"}};
