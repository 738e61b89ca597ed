#pragma once
// A two-column string grid whose first column is a fixed heading column and
// whose cell editor reports every edit as it happens.
//
// Qt's own item editors commit only when they close, and they may commit
// late (after the window lost the focus), when the cell may already stand for
// something else. This grid keeps one line editor of its own instead: every
// edit, typed or made by an assistive tool, is stored in the cell and
// reported at once, closing reports the final text once more, and whenever
// the program changes the cell under the editor the editor takes its text
// afresh, so no stale text is ever reported.

#include <QTableView>

class QLineEdit;
class TStringGridModel;

class TStringGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(bool AlwaysShowEditor READ AlwaysShowEditor WRITE SetAlwaysShowEditor)
    Q_PROPERTY(bool Editing READ Editing WRITE SetEditing)
    Q_PROPERTY(bool Tabs READ Tabs WRITE SetTabs)

public:
    static constexpr int ColCount = 2;
    static constexpr int FixedCols = 1;

    // Two columns, column 0 fixed; five rows; editing and Tab moves on.
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    // Column first. Cells and objects are kept for every row ever written,
    // also while the row count hides them.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    void* Objects(int col, int row) const;
    void SetObjects(int col, int row, void* object);

    int RowCount() const;
    // Below 1 gives 1.
    void SetRowCount(int count);

    // What assistive tools call the columns; no header is drawn.
    void SetColumnTitles(const QStringList& titles);

    // The grid line between cells lies beside them, not inside: a cell of
    // the default size is DefaultColWidth x DefaultRowHeight pixels, and the
    // next column or row starts GridLineWidth pixels further on.
    static constexpr int GridLineWidth = 1;

    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int height);

    // The editor is open whenever the grid has the focus.
    bool AlwaysShowEditor() const { return FAlwaysShowEditor; }
    void SetAlwaysShowEditor(bool value);
    // Without it the grid has no editor.
    bool Editing() const { return FEditing; }
    void SetEditing(bool value);
    // Tab and Shift+Tab move to the next and previous row instead of leaving;
    // in a grid of one row that is the same cell, so nothing happens.
    bool Tabs() const { return FTabs; }
    void SetTabs(bool value) { FTabs = value; }

    // The current cell; always in column 1.
    int Col() const { return FixedCols; }
    int Row() const;
    // Column 0 is taken as column 1; a row outside the grid is refused.
    void SetCurrentCell(int col, int row);

    bool EditorMode() const { return FEditorOpen; }
    // The open editor, or null.
    QLineEdit* InplaceEditor() const;

    // Typing never jumps to a cell by its text: a character edits the
    // current cell instead.
    void keyboardSearch(const QString& search) override;
    // A hidden grid shows no cell: the rectangle is empty.
    QRect visualRect(const QModelIndex& index) const override;

signals:
    // The editor takes its text for a cell: value comes in holding the cell's
    // text, and what the handler leaves in it is the editor's text.
    void OnGetEditText(int col, int row, QString& value);
    // The user changed the editor's text, or the editor closed or left its
    // cell; the cell already holds value.
    void OnSetEditText(int col, int row, const QString& value);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    enum class TOpenMode { SelectAll, CaretAtEnd };

    bool GridFocused() const;
    bool HandleEditorKey(QKeyEvent* event);
    bool HandleNavigationKey(const QKeyEvent* event);
    void OpenEditor(TOpenMode mode);
    void LoadEditor();
    void CloseEditor(bool reportFinalText);
    void PlaceEditor();
    void EditorTextChanged(const QString& text);
    void ShowEditorIfAlways();
    void AcceptInputMethod();
    void UserMoveTo(int row);
    void MoveCurrent(int row);
    void TabMove(bool forward);
    void FocusGridQuietly();
    void ReloadIfEditorCell(int col, int row);
    void AnnounceCurrentCell();

    TStringGridModel* FModel = nullptr;
    QLineEdit* FEditor = nullptr;
    bool FEditorOpen = false;
    int FEditRow = 0;
    // Set while the grid moves the focus between itself and its editor.
    bool FInternalFocus = false;
    bool FLoading = false;
    bool FDestroying = false;
    int FDefaultColWidth = 87;
    int FDefaultRowHeight = 20;
    bool FAlwaysShowEditor = false;
    bool FEditing = true;
    bool FTabs = true;
};
