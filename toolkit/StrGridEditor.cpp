// The string grid's one line editor: opened on the current cell, loaded
// through the get-edit-text hook, every edit reported, closed with or
// without its final text. (Its keys and input-method text: StrGrid.cpp.)
#include "toolkit/StrGrid.h"

#include "toolkit/Guarded.h"
#include "toolkit/StrGridModel.h"

#include <QLineEdit>

void TStringGrid::OpenEditor(TOpenMode mode) {
    if (!FEditing || FEditorOpen)
        return;
    // The editor takes the focus before it takes its text, all before the
    // next paint: assistive tools hear of the editor leaving the cell first
    // and then of its text, not of text in a field they were never told of.
    FEditRow = Row();
    FEditorOpen = true;
    scrollTo(FModel->index(FEditRow, FixedCols));
    PlaceEditor();
    FEditor->show();
    if (window()->focusWidget() == this) {
        FInternalFocus = true;
        FEditor->setFocus(Qt::OtherFocusReason);
        FInternalFocus = false;
    }
    LoadEditor();
    if (mode == TOpenMode::CaretAtEnd) {
        FEditor->deselect();
        FEditor->end(false);
    }
}

void TStringGrid::LoadEditor() {
    // A get-edit-text handler that writes the cell does not start it again.
    if (FLoading)
        return;
    FLoading = true;
    FEditRow = Row();
    QString value = Cells(FixedCols, FEditRow);
    Guarded([&] { emit OnGetEditText(FixedCols, FEditRow, value); });
    FEditor->setText(value);
    FEditor->selectAll();
    FLoading = false;
    // Assistive tools name the editor after its row's heading.
    FEditor->setAccessibleName(Cells(0, FEditRow));
}

void TStringGrid::CloseEditor(bool reportFinalText) {
    if (!FEditorOpen)
        return;
    FEditorOpen = false;
    const int row = FEditRow;
    const QString text = FEditor->text();
    // Keep the focus in the grid rather than let Qt pass it on from the
    // hidden editor (also for a window that is not active).
    const bool editorFocused = window()->focusWidget() == FEditor;
    if (editorFocused)
        FocusGridQuietly();
    FEditor->hide();
    if (reportFinalText) {
        FModel->SetText(FixedCols, row, text);
        Guarded([&] { emit OnSetEditText(FixedCols, row, text); });
    }
    if (editorFocused)
        AnnounceCurrentCell();
}

void TStringGrid::PlaceEditor() {
    // Where the cell stands also while the grid is hidden, for when it is
    // shown again.
    if (FEditorOpen)
        FEditor->setGeometry(QTableView::visualRect(FModel->index(FEditRow, FixedCols)));
}

void TStringGrid::EditorTextChanged(const QString& text) {
    if (!FEditorOpen || FLoading)
        return;
    const int row = FEditRow;
    FModel->SetText(FixedCols, row, text);
    Guarded([&] { emit OnSetEditText(FixedCols, row, text); });
}

void TStringGrid::ShowEditorIfAlways() {
    if (FAlwaysShowEditor && !FEditorOpen && GridFocused())
        OpenEditor(TOpenMode::SelectAll);
}

void TStringGrid::ReloadIfEditorCell(int col, int row) {
    if (FEditorOpen && col == FixedCols && row == FEditRow)
        LoadEditor();
}
