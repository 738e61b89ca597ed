#include "toolkit/ComboBox.h"

#include "toolkit/Fonts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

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

// The columns that hold ink.
QRect InkOf(const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                ink |= QRect(x, 0, 1, 1);
    return ink;
}

// How many pixels inside the edit field the style draws a pick-only box's
// text, on the left and on the right. Qt has changed it (one pixel in Qt
// 6.4, a line edit's two in Qt 6.8), so it is measured: the text as the
// style draws it against the same text drawn at the field's edges.
std::pair<int, int> LabelInsets(const QComboBox* box, QStyleOptionComboBox option,
                                const QRect& field) {
    // The widest inset Qt has used, where nothing can be measured.
    constexpr int Widest = 2;
    if (field.isEmpty())
        return {Widest, Widest};
    option.currentText = QStringLiteral("W");
    option.currentIcon = QIcon();
    // A disabled text may be drawn twice, the second time offset.
    option.state |= QStyle::State_Enabled;
    const auto drawn = [&](auto paint) {
        QImage image(field.right() + 1, field.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(box->font());
        painter.setPen(Qt::black);
        paint(painter);
        painter.end();
        return InkOf(image);
    };
    const auto inset = [&](Qt::Alignment side) {
        option.textAlignment = side | Qt::AlignVCenter;
        const QRect styled = drawn([&](QPainter& painter) {
            box->style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, box);
        });
        const QRect plain = drawn([&](QPainter& painter) {
            painter.drawText(field, int(side | Qt::AlignVCenter), option.currentText);
        });
        if (styled.isEmpty() || plain.isEmpty())
            return Widest;
        return side == Qt::AlignLeft ? styled.left() - plain.left()
                                     : plain.right() - styled.right();
    };
    return {inset(Qt::AlignLeft), inset(Qt::AlignRight)};
}

} // namespace

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    setInsertPolicy(QComboBox::NoInsert);
    // Qt keeps a delegate of one's own across style changes.
    setItemDelegate(new TComboBoxDelegate(view(), this));
    SetStyle(csDropDown);
    QAbstractItemModel* entries = model();
    connect(entries, &QAbstractItemModel::rowsInserted, this, &TComboBox::FitFont);
    connect(entries, &QAbstractItemModel::rowsRemoved, this, &TComboBox::FitFont);
    connect(entries, &QAbstractItemModel::dataChanged, this, &TComboBox::FitFont);
    connect(entries, &QAbstractItemModel::modelReset, this, &TComboBox::FitFont);
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    setEditable(style == csDropDown);
    // Qt gives every new edit field a completer over the list.
    if (lineEdit())
        setCompleter(nullptr);
    FitFont();
}

bool TComboBox::event(QEvent* event) {
    const bool handled = QComboBox::event(event);
    if (event->type() == QEvent::Polish)
        FitFont();
    return handled;
}

void TComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitFont();
}

void TComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    FitFont();
}

// A pick-only box shows the entry in its edit field, where the user can
// neither scroll nor see what is cut off: the inherited font is narrowed
// until the widest entry fits there. An edit field of a box one types in
// scrolls, and keeps the font. Not before the box is polished (shown or
// measured): while a stored layout is being loaded the entries, the window's
// font and the style are still to come, and every size tried costs a font
// match.
void TComboBox::FitFont() {
    if (FFitting || !testAttribute(Qt::WA_WState_Polished))
        return;
    FFitting = true;
    QFont fitted = parentWidget() ? parentWidget()->font() : QApplication::font(this);
    const int pixels = fitted.pixelSize() > 0 ? fitted.pixelSize() : QFontInfo(fitted).pixelSize();
    int size = pixels;
    if (!isEditable()) {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        const auto [left, right] = LabelInsets(this, option, field);
        const int room = field.width() - left - right;
        const auto widest = [this](const QFont& font) {
            const QFontMetrics metrics(font);
            int width = 0;
            for (int i = 0; i < count(); ++i)
                width = std::max(width, metrics.horizontalAdvance(itemText(i)));
            return width;
        };
        // Text widths grow about in proportion to the size.
        const int guess = pixels * room / std::max(1, widest(fitted));
        size = FittingPixelSize(pixels, guess, [&](int candidate) {
            fitted.setPixelSize(candidate);
            return widest(fitted) <= room;
        });
    }
    // Only the size is the box's own: the family and style still follow the
    // window's font.
    if (size != pixels) {
        QFont narrowed;
        narrowed.setPixelSize(size);
        setFont(narrowed);
        FNarrowed = true;
    } else if (FNarrowed) {
        setFont(QFont());
        FNarrowed = false;
    }
    FFitting = false;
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
