#include "toolkit/StrGrid.h"

#include "toolkit/Guarded.h"
#include "toolkit/StrGridModel.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

#include <algorithm>
#include <limits>

static_assert(TStringGridModel::ColCount == TStringGrid::ColCount &&
                  TStringGridModel::FixedCols == TStringGrid::FixedCols,
              "the grid shows the columns its cells hold");

namespace {

// What a cell can show of its text: the lines that fit its height and two
// more (they tell the style that more follow), each cut where it reaches well
// past the cell's right edge, so that the style elides it at the same place
// as the whole line.
QString ShownPart(const QString& text, const QStyleOptionViewItem& option) {
    const int width = std::max(option.rect.width(), 1);
    const qsizetype keep = 2 * qsizetype(width) + 16;
    if (text.size() <= keep)
        return text;
    const int lines = option.rect.height() / std::max(1, option.fontMetrics.height() - 1) + 2;
    QString shown;
    qsizetype from = 0;
    for (int i = 0; i < lines && from <= text.size(); ++i) {
        qsizetype end = text.indexOf(QChar::LineSeparator, from);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).sliced(from, end - from);
        if (line.size() > keep &&
            option.fontMetrics.horizontalAdvance(line.first(keep).toString()) > width)
            line = line.first(keep);
        shown += line;
        if (end < text.size())
            shown += QChar::LineSeparator;
        from = end + 1;
    }
    return shown;
}

// Draws the fixed column as heading sections: raised on the button face.
class TStringGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style lays out a cell's whole text on every paint; for a pasted
    // megabyte that takes the better part of a second.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = ShownPart(option->text, *option);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() >= TStringGrid::FixedCols) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QPalette& palette = option.palette;
        qDrawShadePanel(painter, option.rect, palette, false, 1, &palette.brush(QPalette::Button));
        painter->save();
        painter->setFont(option.font);
        painter->setPen(palette.color(QPalette::ButtonText));
        painter->drawText(option.rect.adjusted(2, 0, -2, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data().toString());
        painter->restore();
    }

    // The grid keeps its own editor.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return nullptr;
    }
};

bool IsTabKey(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool IsForwardTab(const QKeyEvent* event) {
    return event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
}

// Text that a typed character or committed input-method text brings.
bool IsPrintableText(const QString& text) {
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), FModel(new TStringGridModel(this)) {
    setModel(FModel);
    setItemDelegate(new TStringGridDelegate(this));

    // Column 0 is the heading column, so Qt's own headers stay hidden.
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->hide();
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    SetDefaultColWidth(FDefaultColWidth);
    SetDefaultRowHeight(FDefaultRowHeight);

    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setDragEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // A vertical scroll bar only while rows lie outside; never a horizontal
    // one, so two default columns fill a grid of their width exactly.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not a tab stop: only a click (or the window) gives it the focus.
    setFocusPolicy(Qt::ClickFocus);

    QPalette face = palette();
    face.setBrush(QPalette::Base, face.brush(QPalette::Button));
    setPalette(face);

    FEditor = new QLineEdit(viewport());
    FEditor->setFrame(false);
    // Values are kept as typed, however long: Qt's line edit would cut them
    // at 32767 characters.
    FEditor->setMaxLength(std::numeric_limits<int>::max());
    FEditor->setFocusPolicy(Qt::ClickFocus);
    FEditor->hide();
    FEditor->installEventFilter(this);
    // Every change but the grid's own loading is an edit: typed keys, and
    // what an assistive tool writes, which Qt sets as if the program had.
    connect(FEditor, &QLineEdit::textChanged, this, &TStringGrid::EditorTextChanged);

    MoveCurrent(0);
    AcceptInputMethod();
}

TStringGrid::~TStringGrid() {
    // The editor loses the focus while it is destroyed; that is no edit.
    FDestroying = true;
    FEditor->removeEventFilter(this);
    disconnect(FEditor, nullptr, this, nullptr);
}

QString TStringGrid::Cells(int col, int row) const {
    return FModel->Text(col, row);
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
    FModel->SetText(col, row, text);
    ReloadIfEditorCell(col, row);
}

void* TStringGrid::Objects(int col, int row) const {
    return FModel->Object(col, row);
}

void TStringGrid::SetObjects(int col, int row, void* object) {
    FModel->SetObject(col, row, object);
    ReloadIfEditorCell(col, row);
}

int TStringGrid::RowCount() const {
    return FModel->rowCount();
}

void TStringGrid::SetRowCount(int count) {
    count = std::max(count, 1);
    if (count == RowCount())
        return;
    const bool currentGoes = Row() >= count;
    // The editor's cell goes away: its text is already in the cell, and it
    // must not be reported for a row that now means something else.
    if (currentGoes)
        CloseEditor(false);
    FModel->SetRowCount(count);
    if (currentGoes) {
        MoveCurrent(count - 1);
        ShowEditorIfAlways();
    }
}

void TStringGrid::SetColumnTitles(const QStringList& titles) {
    FModel->SetTitles(titles);
}

// Qt draws the grid line on the last pixel inside each section, so a
// section holds the cell and the line beside it.
void TStringGrid::SetDefaultColWidth(int width) {
    FDefaultColWidth = width;
    const int section = width + GridLineWidth;
    horizontalHeader()->setDefaultSectionSize(section);
    for (int col = 0; col < ColCount; ++col)
        setColumnWidth(col, section);
    PlaceEditor();
}

void TStringGrid::SetDefaultRowHeight(int height) {
    FDefaultRowHeight = height;
    verticalHeader()->setDefaultSectionSize(height + GridLineWidth);
    PlaceEditor();
}

void TStringGrid::SetAlwaysShowEditor(bool value) {
    FAlwaysShowEditor = value;
    ShowEditorIfAlways();
}

void TStringGrid::SetEditing(bool value) {
    FEditing = value;
    AcceptInputMethod();
    if (value)
        ShowEditorIfAlways();
    else
        CloseEditor(false);
}

int TStringGrid::Row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : 0;
}

void TStringGrid::SetCurrentCell(int col, int row) {
    if (col < 0 || col >= ColCount || row < 0 || row >= RowCount() || row == Row())
        return;
    MoveCurrent(row);
    if (FEditorOpen) {
        // The editor stays open and takes the new cell's text; nothing is
        // reported for the cell it leaves.
        LoadEditor();
        PlaceEditor();
    }
}

QLineEdit* TStringGrid::InplaceEditor() const {
    return FEditorOpen ? FEditor : nullptr;
}

bool TStringGrid::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && FTabs) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsTabKey(key)) {
            TabMove(IsForwardTab(key));
            return true;
        }
    }
    return QTableView::event(event);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FEditor || FDestroying)
        return QTableView::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return HandleEditorKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusOut && FEditorOpen && !FInternalFocus) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window or a popup took the focus: the editor stays as it is
        // until the focus comes back.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        QWidget* now = QApplication::focusWidget();
        if (!now || (now != this && !isAncestorOf(now)))
            CloseEditor(true);
    }
    return false;
}

bool TStringGrid::HandleEditorKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CloseEditor(true);
        ShowEditorIfAlways();
        return true;
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!FTabs || !IsTabKey(event))
            return false;
        TabMove(IsForwardTab(event));
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return HandleNavigationKey(event);
    case Qt::Key_Home:
    case Qt::Key_End:
        // Without Ctrl these move the caret.
        return (event->modifiers() & Qt::ControlModifier) && HandleNavigationKey(event);
    default:
        return false;
    }
}

bool TStringGrid::HandleNavigationKey(const QKeyEvent* event) {
    const int last = RowCount() - 1;
    const int pitch = std::max(1, FDefaultRowHeight + GridLineWidth);
    const int page = std::max(1, viewport()->height() / pitch);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int row = Row();
    switch (event->key()) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_PageUp:
        row -= page;
        break;
    case Qt::Key_PageDown:
        row += page;
        break;
    case Qt::Key_Home:
        if (ctrl)
            row = 0;
        break;
    case Qt::Key_End:
        if (ctrl)
            row = last;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // One value column: there is nowhere to go across.
        break;
    default:
        return false;
    }
    row = std::clamp(row, 0, last);
    if (row != Row())
        UserMoveTo(row);
    return true;
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    if (HandleNavigationKey(event))
        return;
    const QString text = event->text();
    const bool printable =
        IsPrintableText(text) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OpenEditor(TOpenMode::SelectAll);
        return;
    case Qt::Key_F2:
        OpenEditor(TOpenMode::CaretAtEnd);
        return;
    case Qt::Key_Escape:
        return;
    case Qt::Key_Backspace:
        break;
    default:
        if (!printable) {
            event->ignore();
            return;
        }
    }
    // Backspace or a character: the editor opens with its whole text selected
    // and the key replaces it, as a user edit.
    OpenEditor(TOpenMode::SelectAll);
    if (FEditorOpen)
        QCoreApplication::sendEvent(FEditor, event);
}

// Dead keys, compose sequences and input methods deliver their text here
// rather than as key presses. Committed text acts as a typed character does;
// text still being composed opens nothing.
void TStringGrid::inputMethodEvent(QInputMethodEvent* event) {
    if (!FEditorOpen && IsPrintableText(event->commitString()))
        OpenEditor(TOpenMode::SelectAll);
    if (FEditorOpen) {
        QCoreApplication::sendEvent(FEditor, event);
        return;
    }
    event->ignore();
}

void TStringGrid::keyboardSearch(const QString&) {}

void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    AcceptInputMethod();
}

// Qt lets an input method talk to an item view only while its current item
// is editable by Qt's own editors; this grid edits with its own.
void TStringGrid::AcceptInputMethod() {
    setAttribute(Qt::WA_InputMethodEnabled, FEditing);
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Any press in the grid ends the edit; only a left one moves the cell.
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        CloseEditor(true);
        ShowEditorIfAlways();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool onValue = index.isValid() && index.column() >= FixedCols;
    if (onValue && index.row() == Row()) {
        OpenEditor(TOpenMode::SelectAll);
        return;
    }
    CloseEditor(true);
    if (onValue)
        MoveCurrent(index.row());
    ShowEditorIfAlways();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

// No drag selection: only one cell is ever selected, and only a press moves it.
void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    AcceptInputMethod();
    if (FInternalFocus || FDestroying)
        return;
    if (FEditorOpen) {
        FInternalFocus = true;
        FEditor->setFocus(event->reason());
        FInternalFocus = false;
    } else {
        ShowEditorIfAlways();
    }
}

void TStringGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    PlaceEditor();
}

void TStringGrid::updateGeometries() {
    QTableView::updateGeometries();
    PlaceEditor();
}

bool TStringGrid::GridFocused() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

QRect TStringGrid::visualRect(const QModelIndex& index) const {
    // Qt's assistive interfaces take a cell's place, and whether it is
    // showing, from here: the cells of a grid on a sheet not shown would be
    // read as showing, where the shown sheet's cells are.
    return isVisible() ? QTableView::visualRect(index) : QRect();
}

void TStringGrid::UserMoveTo(int row) {
    CloseEditor(true);
    MoveCurrent(row);
    ShowEditorIfAlways();
}

void TStringGrid::MoveCurrent(int row) {
    // A handler run on the way may have changed the row count.
    row = std::clamp(row, 0, RowCount() - 1);
    selectionModel()->setCurrentIndex(FModel->index(row, FixedCols),
                                      QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::TabMove(bool forward) {
    const int count = RowCount();
    const int row = (Row() + (forward ? 1 : count - 1)) % count;
    // Wrapping back to the same cell is no move: the editor stays as it is.
    if (row != Row())
        UserMoveTo(row);
}

void TStringGrid::FocusGridQuietly() {
    FInternalFocus = true;
    setFocus(Qt::OtherFocusReason);
    FInternalFocus = false;
}

void TStringGrid::AnnounceCurrentCell() {
    // Qt tells assistive tools that the grid as a whole took the focus back;
    // the user is on the cell, which now holds what was typed.
    if (!QAccessible::isActive() || !hasFocus())
        return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface* cell = cells ? cells->cellAt(Row(), FixedCols) : nullptr;
    const int index = cell ? table->indexOfChild(cell) : -1;
    if (index < 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
}
