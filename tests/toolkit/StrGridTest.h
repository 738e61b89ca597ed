#pragma once
// Shared fixture of the string grid tests: a shown, active grid of three rows
// beside a line edit, with every get/set-edit-text call recorded in order.

#include "support/GuiTest.h"
#include "toolkit/Application.h"
#include "toolkit/StrGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

struct Call {
    char kind; // 'G' get-edit-text (with the text it came in with), 'S' set-edit-text
    int col;
    int row;
    QString text;
    bool operator==(const Call&) const = default;
};

inline void PrintTo(const Call& call, std::ostream* os) {
    *os << call.kind << "(" << call.col << "," << call.row << ",\"" << call.text.toStdString()
        << "\")";
}

inline Call Get(int row, const QString& in) {
    return {'G', 1, row, in};
}
inline Call Set(int row, const QString& text) {
    return {'S', 1, row, text};
}

struct Stroke {
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

// Value texts of the three rows.
inline const QString Values[] = {"ab", "12", "x"};

class StrGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        grid = new TStringGrid(&window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->SetRowCount(3);
        for (int row = 0; row < 3; ++row) {
            grid->SetCells(0, row, QStringLiteral("name%1").arg(row));
            grid->SetCells(1, row, Values[row]);
        }
        QObject::connect(grid, &TStringGrid::OnGetEditText, [this](int col, int row, QString& v) {
            calls.push_back({'G', col, row, v});
            if (getHook)
                v = getHook(v);
        });
        QObject::connect(grid, &TStringGrid::OnSetEditText,
                         [this](int col, int row, const QString& v) {
                             calls.push_back({'S', col, row, v});
                             EXPECT_EQ(grid->Cells(col, row), v) << "cell not written first";
                             if (setHook)
                                 setHook();
                         });
        window.resize(220, 240);
        window.show();
        SetFocusTo(grid);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(grid->hasFocus());
    }

    // Keys go where the focus is, as the user's would.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, mods);
    }
    void Press(const std::vector<Stroke>& strokes) {
        for (const Stroke& stroke : strokes)
            Press(stroke.key, stroke.mods);
    }
    QModelIndex Index(int col, int row) const { return grid->model()->index(row, col); }
    void Click(int col, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(Index(col, row)).center());
    }
    bool FocusInGrid() const {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == grid || grid->isAncestorOf(focus));
    }
    // What the grid shows as current and selected: always one value cell.
    void ExpectCurrent(int row) const {
        EXPECT_EQ(grid->Row(), row);
        EXPECT_EQ(grid->currentIndex(), Index(1, row));
        const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
        EXPECT_EQ(selected, QModelIndexList{Index(1, row)});
    }
    QString Shown(int col, int row) const { return Index(col, row).data().toString(); }

    // Declared before the window, so that they outlive the grid.
    std::vector<Call> calls;
    std::function<QString(const QString&)> getHook;
    std::function<void()> setHook;
    QWidget window;
    TStringGrid* grid = nullptr;
    QLineEdit* other = nullptr;
};
