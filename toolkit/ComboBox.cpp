#include "toolkit/ComboBox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace {

// The list entries at the box's ItemHeight.
class TComboBoxDelegate : public QStyledItemDelegate {
public:
    TComboBoxDelegate(QObject* parent, const TComboBox* box)
        : QStyledItemDelegate(parent), FBox(box) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (FBox->ItemHeight() > 0)
            size.setHeight(FBox->ItemHeight());
        return size;
    }

private:
    const TComboBox* FBox;
};

} // namespace

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    setInsertPolicy(QComboBox::NoInsert);
    // Qt keeps a delegate of one's own across style changes.
    setItemDelegate(new TComboBoxDelegate(view(), this));
    SetStyle(csDropDown);
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    setEditable(style == csDropDown);
    // Qt gives every new edit field a completer over the list.
    if (lineEdit())
        setCompleter(nullptr);
}

void TComboBox::SetItemHeight(int value) {
    FItemHeight = value;
    // The list measures its entries again.
    view()->doItemsLayout();
}

// Qt turns the entries under any wheel that passes over the box, even in a
// window that is not active, and reports it as the user's pick.
void TComboBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
