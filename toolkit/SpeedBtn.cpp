#include "toolkit/SpeedBtn.h"

#include "toolkit/Guarded.h"
#include "toolkit/describe/Describe.h"

#include <QAccessible>
#include <QApplication>
#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// The classic disabled look for a picture that has no image of its own for
// it: its dark parts embossed, in the light colour one pixel down and right,
// under the same shape in the dark colour.
QPixmap GreyedLook(const QPixmap& picture, const QColor& light, const QColor& dark) {
    const QImage source = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    auto isDark = [&source](int x, int y) {
        const QRgb pixel = source.pixel(x, y);
        return qAlpha(pixel) != 0 && qGray(pixel) < 0xC0;
    };
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (isDark(x, y) && x + 1 < result.width() && y + 1 < result.height())
                result.setPixelColor(x + 1, y + 1, light);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (isDark(x, y))
                result.setPixelColor(x, y, dark);
    return QPixmap::fromImage(result);
}

// Where a picture of the given extent starts so that it is centred in the
// room; an odd remainder goes before it, as on classic buttons.
int Centred(int roomStart, int roomExtent, int extent) {
    return roomStart + (roomExtent - extent + 1) / 2;
}

} // namespace

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::SetGroupIndex(int value) {
    if (value == FGroupIndex)
        return;
    FGroupIndex = value;
    if (!FDown)
        return;
    if (FGroupIndex == 0) {
        // Without a group nothing stays down.
        FDown = false;
        DownChanged();
    } else {
        PushSiblingsUp();
    }
}

void TSpeedButton::SetDown(bool value) {
    if (FGroupIndex == 0)
        value = false;
    if (value == FDown)
        return;
    if (FDown && !FAllowAllUp)
        return;
    FDown = value;
    DownChanged();
    if (FDown)
        PushSiblingsUp();
}

void TSpeedButton::DownChanged() {
    update();
    if (QAccessible::isActive()) {
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent event(this, checked);
        QAccessible::updateAccessibility(&event);
    }
}

void TSpeedButton::PushSiblingsUp() {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    const QList<TSpeedButton*> siblings =
        parent->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly);
    for (TSpeedButton* other : siblings) {
        if (other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
            other->FDown = false;
            other->DownChanged();
        }
    }
}

void TSpeedButton::SetAllowAllUp(bool value) {
    FAllowAllUp = value;
}

void TSpeedButton::SetNumGlyphs(int value) {
    FNumGlyphs = std::clamp(value, 1, 4);
    PrepareGlyphs();
    update();
}

void TSpeedButton::SetGlyph(const QImage& glyph) {
    FGlyph = glyph;
    PrepareGlyphs();
    update();
}

void TSpeedButton::PrepareGlyphs() {
    FEnabledImage = QPixmap();
    FDisabledImage = QPixmap();
    const int width = FGlyph.width() / FNumGlyphs;
    if (FGlyph.isNull() || width == 0)
        return;
    const QImage picture = FGlyph.convertToFormat(QImage::Format_ARGB32);
    QPixmap masked = QPixmap::fromImage(picture);
    const QRgb transparent = picture.pixel(0, picture.height() - 1);
    masked.setMask(QBitmap::fromImage(picture.createMaskFromColor(transparent, Qt::MaskInColor)));
    FEnabledImage = masked.copy(0, 0, width, picture.height());
    if (FNumGlyphs >= 2)
        FDisabledImage = masked.copy(width, 0, width, picture.height());
}

void TSpeedButton::SetHint(const QString& hint) {
    FHint = hint;
    setToolTip(FShowHint ? FHint : QString());
}

void TSpeedButton::SetShowHint(bool value) {
    FShowHint = value;
    setToolTip(FShowHint ? FHint : QString());
}

void TSpeedButton::SetLayout(TButtonLayout value) {
    // Without a caption every layout centres the glyph; kept for the layouts.
    FLayout = value;
}

QSize TSpeedButton::sizeHint() const {
    return QSize(23, 22);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const bool pressed = FPressed && FMouseInside;
    const bool sunken = pressed || FDown;
    const QRect area = rect();

    painter.fillRect(area, pal.button());
    // A button that stays down shows the classic checked face.
    const QBrush checked(pal.color(QPalette::Light), Qt::Dense4Pattern);
    qDrawWinButton(&painter, area, pal, sunken, FDown && !pressed ? &checked : nullptr);

    QPixmap image = FEnabledImage;
    if (!isEnabled())
        image = FNumGlyphs >= 2 ? FDisabledImage
                                : GreyedLook(FEnabledImage, pal.color(QPalette::Light),
                                             pal.color(QPalette::Dark));
    if (image.isNull())
        return;
    // Inside the bevel; a sunken button shows its glyph one pixel down and right.
    const QRect room = area.adjusted(2, 2, -2, -2);
    const int offset = sunken ? 1 : 0;
    painter.drawPixmap(Centred(room.left(), room.width(), image.width()) + offset,
                       Centred(room.top(), room.height(), image.height()) + offset, image);
}

void TSpeedButton::mousePressEvent(QMouseEvent* event) {
    // Other mouse buttons do nothing, and they do not reach the parent either.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    FPressed = true;
    FMouseInside = true;
    update();
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!FPressed)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != FMouseInside) {
        FMouseInside = inside;
        update();
    }
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !FPressed)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    // The press is over before the handler runs: a message box it opens runs
    // a nested event loop, and the button must not stay drawn pressed.
    CancelPress();
    if (!inside)
        return;
    PerformClick();
}

void TSpeedButton::PerformClick() {
    SetDown(!FDown);
    Guarded([this] { emit Click(); });
    // A speed button never takes the keyboard focus: a screen reader is told
    // that its user is at the button now, so that it reads the button with
    // the state the click left it in, once.
    AnnounceUserAt(this);
}

void TSpeedButton::CancelPress() {
    if (!FPressed)
        return;
    FPressed = false;
    FMouseInside = false;
    update();
}

void TSpeedButton::keyPressEvent(QKeyEvent* event) {
    // No key clicks a speed button; let the window have it.
    event->ignore();
}

void TSpeedButton::keyReleaseEvent(QKeyEvent* event) {
    event->ignore();
}

bool TSpeedButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        // Qt wakes a tooltip only on the active window, but a hint shows
        // whichever window of the program is active: let the button's window
        // ask for it always, and hold it back below while none is active.
        if (FShowHint)
            window()->setAttribute(Qt::WA_AlwaysShowToolTips);
        break;
    case QEvent::ToolTip:
        if (!QApplication::activeWindow()) {
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void TSpeedButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        CancelPress();
    QAbstractButton::changeEvent(event);
}

void TSpeedButton::hideEvent(QHideEvent* event) {
    // A hidden button loses the pointer grab and never sees the release.
    CancelPress();
    QAbstractButton::hideEvent(event);
}
