#include "toolkit/ComboBox.h"

#include <QLineEdit>

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    setInsertPolicy(QComboBox::NoInsert);
    SetStyle(csDropDown);
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    setEditable(style == csDropDown);
    // Qt gives every new edit field a completer over the list.
    if (lineEdit())
        setCompleter(nullptr);
}
