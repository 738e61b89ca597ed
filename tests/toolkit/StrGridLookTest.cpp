// What the string grid looks like: the classic grid's colours and lines, long
// texts in a cell, and scrolling many rows.

#include "StrGridTest.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// ---- look

TEST_F(StrGridTest, LooksLikeTheClassicGrid) {
    EXPECT_FALSE(grid->horizontalHeader()->isVisible());
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible()); // all rows fit
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid->focusPolicy(), Qt::ClickFocus);

    grid->SetCurrentCell(1, 1);
    const QImage image = grid->viewport()->grab().toImage();
    const QPalette& palette = grid->palette();
    const auto pixel = [&](int col, int row, int dx, int dy) {
        const QRect cell = grid->visualRect(Index(col, row));
        return image.pixelColor(cell.right() - dx, cell.top() + dy);
    };
    // Heading cells: button face with a raised (light) top edge.
    EXPECT_EQ(pixel(0, 2, 5, 10), palette.color(QPalette::Button));
    EXPECT_EQ(pixel(0, 2, 5, 0), palette.color(QPalette::Light));
    // Ordinary cells on the button face; the current one highlighted.
    EXPECT_EQ(pixel(1, 2, 5, 10), palette.color(QPalette::Button));
    EXPECT_EQ(pixel(1, 1, 5, 10), palette.color(QPalette::Active, QPalette::Highlight));
    // Below the last row the grid's background is the button face too.
    const QRect last = grid->visualRect(Index(1, 2));
    EXPECT_EQ(image.pixelColor(last.center().x(), last.bottom() + 10),
              palette.color(QPalette::Button));
}

// A long text looks in its cell exactly as Qt's own item drawing, which lays
// out all of it, shows it: elided at the right edge, line by line.
struct LongCellCase {
    const char* name;
    QString text;
    int rowHeight;
};

void PrintTo(const LongCellCase& c, std::ostream* os) {
    *os << c.name;
}

class StrGridLongCell : public ::testing::TestWithParam<LongCellCase> {};

QString Lines(const QString& line, int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString::number(i) + line;
    return lines.join(u'\n');
}

TEST_P(StrGridLongCell, ShowsWhatTheWholeTextShows) {
    const LongCellCase& c = GetParam();
    QWidget window;
    TStringGrid grid(&window);
    TStringGrid whole(&window);
    whole.setItemDelegateForColumn(1, new QStyledItemDelegate(&whole));
    for (TStringGrid* g : {&grid, &whole}) {
        g->SetDefaultRowHeight(c.rowHeight);
        g->SetRowCount(2);
        g->SetCells(1, 1, c.text);
    }
    grid.setGeometry(0, 0, 180, 2 * c.rowHeight + 10);
    whole.setGeometry(0, 2 * c.rowHeight + 10, 180, 2 * c.rowHeight + 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QRect cell = grid.visualRect(grid.model()->index(1, 1));
    ASSERT_EQ(cell, whole.visualRect(whole.model()->index(1, 1)));
    const QImage seen = grid.viewport()->grab(cell).toImage();
    const QImage expected = whole.viewport()->grab(cell).toImage();
    EXPECT_TRUE(seen == expected);
    // Something of the text is shown at all.
    EXPECT_NE(seen, grid.viewport()->grab(grid.visualRect(grid.model()->index(1, 0))).toImage());
}

const LongCellCase LongCellCases[] = {
    {"OneLine", QStringLiteral("Pump 12 feeds tank B; ").repeated(250), 20},
    {"ManyLines", Lines(QStringLiteral(" flow 3.5 l/s, valve open;").repeated(20), 30), 20},
    {"ManyLinesTallRows", Lines(QStringLiteral(" flow 3.5 l/s, valve open;").repeated(20), 30), 60},
    {"ShortLinesFirst", QStringLiteral("a\nb\n") + QStringLiteral("long line ").repeated(500), 60},
    {"RightToLeft",
     QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd ").repeated(400), 20},
    // Characters of no width first: what follows them is what shows.
    {"InvisibleStart",
     QString(500, QChar(0x200b)) + QStringLiteral("seen after the invisible ones ").repeated(40),
     20},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrGridLongCell, ::testing::ValuesIn(LongCellCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cells of DefaultColWidth x DefaultRowHeight with a one-pixel line beside
// each: a grid 180 wide inside a 2-pixel border holds its two columns exactly.
TEST_F(StrGridTest, OnePixelLinesLieBesideTheCells) {
    EXPECT_EQ(grid->DefaultColWidth(), 87);
    EXPECT_EQ(grid->DefaultRowHeight(), 20);
    grid->setFixedWidth(180);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->width() == 180; }));
    ASSERT_EQ(grid->frameWidth(), 2);
    EXPECT_EQ(grid->viewport()->width(), 176);

    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(grid->visualRect(Index(col, row)), QRect(88 * col, 21 * row, 87, 20))
                << "cell " << col << "," << row;

    grid->SetCurrentCell(1, 1);
    const QImage image = grid->viewport()->grab().toImage();
    const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor face = grid->palette().color(QPalette::Button);
    const QColor line = image.pixelColor(87, 30);
    EXPECT_NE(line, face);
    EXPECT_NE(line, highlight);
    // The lines: after each column (the last one on the viewport's last
    // pixel) and under each row.
    for (int y : {5, 30, 50}) {
        EXPECT_EQ(image.pixelColor(87, y), line) << y;
        EXPECT_EQ(image.pixelColor(175, y), line) << y;
    }
    for (int x : {10, 100, 174}) {
        EXPECT_EQ(image.pixelColor(x, 20), line) << x;
        EXPECT_EQ(image.pixelColor(x, 41), line) << x;
    }
    // The highlight covers the whole current cell, 88..174 by 21..40; the
    // dotted focus frame runs along its outermost pixels.
    for (const QPoint at : {QPoint(89, 22), QPoint(173, 22), QPoint(89, 39), QPoint(173, 39)})
        EXPECT_EQ(image.pixelColor(at), highlight) << at.x() << "," << at.y();
    for (const QPoint at : {QPoint(88, 30), QPoint(174, 30), QPoint(130, 21), QPoint(130, 40)})
        EXPECT_NE(image.pixelColor(at), face) << at.x() << "," << at.y();
    EXPECT_EQ(image.pixelColor(130, 10), face);
    EXPECT_EQ(image.pixelColor(130, 50), face);

    // The editor covers the same 87 x 20 pixels.
    Press(Qt::Key_F2);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->InplaceEditor()->geometry(), QRect(88, 21, 87, 20));
}

TEST_F(StrGridTest, ManyRowsScrollAndEditorStaysOnItsCell) {
    grid->SetRowCount(40);
    // The view lays itself out later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->verticalScrollBar()->isVisible(); }));
    Press(Qt::Key_F2);
    QLineEdit* editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    grid->verticalScrollBar()->setValue(5);
    EXPECT_EQ(editor->geometry(), grid->visualRect(Index(1, 0)));
    EXPECT_LT(editor->geometry().bottom(), 0);
    Press(Qt::Key_End, Qt::ControlModifier);
    ExpectCurrent(39);
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(Index(1, 39))));
    EXPECT_EQ(calls, (std::vector<Call>{Get(0, "ab"), Set(0, "ab")}));
}

} // namespace
