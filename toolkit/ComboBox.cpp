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
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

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

// The pixels that paint, with font and a black pen, leaves inked in an image
// of size.
template <typename Paint> QRect InkDrawn(QSize size, const QFont& font, const Paint& paint) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        paint(painter);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// How many columns inside the edit field the style starts a pick-only box's
// entry. Qt has changed it (one in Qt 6.4, a line edit's two in Qt 6.8), so
// it is measured: a letter drawn as the style draws an entry against the
// same letter drawn at the field's edge.
int LabelInset(const QComboBox* box, QStyleOptionComboBox option, const QRect& field) {
    option.currentText = QStringLiteral("W");
    option.currentIcon = QIcon();
    // A disabled text may be drawn twice, the second time offset.
    option.state |= QStyle::State_Enabled;
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QRect styled = InkDrawn(option.rect.size(), box->font(), [&](QPainter& painter) {
        box->style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, box);
    });
    const QRect plain = InkDrawn(option.rect.size(), box->font(), [&](QPainter& painter) {
        painter.drawText(field, int(Qt::AlignLeft | Qt::AlignVCenter), option.currentText);
    });
    // The widest inset Qt has used, where nothing can be measured.
    return styled.isEmpty() || plain.isEmpty() ? 2 : styled.left() - plain.left();
}

// Whether text drawn with font where the box draws its entry, moved right by
// shift, stands inside the focus line (frame): all of its ink within, none of
// it cut off by the edit field. Drawn as the style draws it, since glyphs may
// reach past their advance and the style's insets have changed.
bool InsideFocusLine(const QComboBox* box, QStyleOptionComboBox option, const QRect& frame,
                     int shift, const QFont& font, const QString& text) {
    option.currentText = text;
    option.currentIcon = QIcon();
    option.state |= QStyle::State_Enabled;
    const QRect shown = InkDrawn(option.rect.size(), font, [&](QPainter& painter) {
        painter.translate(shift, 0);
        box->style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, box);
    });
    if (shown.isEmpty())
        return text.trimmed().isEmpty();
    // The same text where nothing clips it.
    const QFontMetrics metrics(font);
    const QPoint origin(2 * metrics.height(), 2 * metrics.height());
    const QRect whole =
        InkDrawn(QSize(metrics.horizontalAdvance(text) + 2 * origin.x(), 2 * origin.y()), font,
                 [&](QPainter& painter) { painter.drawText(origin, text); });
    return frame.adjusted(1, 1, -1, -1).contains(shown) && shown.size() == whole.size();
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
// neither scroll nor see what is cut off, and frames it with the style's
// dotted focus line while it has the focus (a palette's page selector
// always, while the palette is active). Qt's classic look starts the entry
// on that line, and a font that fits the field runs into it on the right:
// the entry is moved inside the line, and the inherited font narrowed until
// every entry stands whole within it. An edit field of a box one types in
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
    FLabelShift = 0;
    if (!isEditable()) {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.state |= QStyle::State_HasFocus;
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        const QRect frame = style()->subElementRect(QStyle::SE_ComboBoxFocusRect, &option, this);
        const int start = field.left() + LabelInset(this, option, field);
        FLabelShift = std::max(0, frame.left() + 1 - start);
        const int room = frame.right() - (start + FLabelShift);
        int widest = 1;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, QFontMetrics(fitted).horizontalAdvance(itemText(i)));
        // Text widths grow about in proportion to the size.
        const int guess = pixels * room / widest;
        size = FittingPixelSize(pixels, guess, [&](int candidate) {
            fitted.setPixelSize(candidate);
            for (int i = 0; i < count(); ++i)
                if (!InsideFocusLine(this, option, frame, FLabelShift, fitted, itemText(i)))
                    return false;
            return true;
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

void TComboBox::paintEvent(QPaintEvent* event) {
    if (FLabelShift == 0) {
        QComboBox::paintEvent(event);
        return;
    }
    // As Qt paints the box, the entry moved inside the focus line.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.translate(FLabelShift, 0);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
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
