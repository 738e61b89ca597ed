#include "toolkit/ScrollSurface.h"

#include "toolkit/Accessible.h"
#include "toolkit/Application.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <optional>

TScrollSurface::TScrollSurface(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // A press inside must not move the focus here before the press is
    // handled: what stands on the surface decides about the focus itself.
    setFocusPolicy(Qt::NoFocus);
    // A press on the corner between the scroll bars is nobody's; it must not
    // reach the window as a press on its surface.
    setAttribute(Qt::WA_NoMousePropagation);
    // The surface fills the viewport and only its minimum size grows, so Qt
    // shows the scroll bars exactly when children need them.
    setWidgetResizable(true);
    auto* surface = new QWidget;
    // A client area of its own to assistive tools, which may be given actions.
    SetAccessibleRole(surface, QAccessible::Client);
    surface->setBackgroundRole(QPalette::Window);
    surface->installEventFilter(this);
    setWidget(surface);
    viewport()->setBackgroundRole(QPalette::Window);
    // Scroll bars and the corner between them are frame, not surface: they
    // keep the standard colours whatever the surface's, and the surface's
    // pointer stays off them.
    auto* corner = new QWidget;
    corner->setBackgroundRole(QPalette::Button);
    corner->setAutoFillBackground(true);
    setCornerWidget(corner);
    const QList<QWidget*> frame = {horizontalScrollBar(), verticalScrollBar(), corner};
    for (QWidget* part : frame) {
        QPalette standard = part->palette();
        standard.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
        part->setPalette(standard);
        part->setCursor(Qt::ArrowCursor);
    }
}

bool TScrollSurface::eventFilter(QObject* watched, QEvent* event) {
    QWidget* surface = widget();
    if (watched == surface) {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->installEventFilter(this);
            break;
        case QEvent::ChildRemoved:
            static_cast<QChildEvent*>(event)->child()->removeEventFilter(this);
            UpdateExtent();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: // the second press of a double click
            PressedOnSurface(static_cast<QMouseEvent*>(event));
            return true;
        default:
            break;
        }
    } else if (watched->parent() == surface) {
        auto* child = static_cast<QWidget*>(watched);
        // Where the child stood while it counted towards the extent.
        std::optional<QRect> before;
        switch (event->type()) {
        case QEvent::Move:
            if (!child->isHidden())
                before = QRect(static_cast<QMoveEvent*>(event)->oldPos(), child->size());
            ChildChanged(child, before);
            break;
        case QEvent::Resize:
            if (!child->isHidden())
                before = QRect(child->pos(), static_cast<QResizeEvent*>(event)->oldSize());
            ChildChanged(child, before);
            break;
        case QEvent::Show:
            ChildChanged(child, before);
            break;
        case QEvent::Hide:
            ChildChanged(child, child->geometry());
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TScrollSurface::PressedOnSurface(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Guarded([&] { emit OnMouseDown(event->button(), event->modifiers(), at.x(), at.y()); });
}

void TScrollSurface::UpdateExtent() {
    QWidget* surface = widget();
    // Children may stand anywhere, even near the ends of the int range.
    qint64 right = 0;
    qint64 bottom = 0;
    for (QObject* object : surface->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isHidden())
            continue;
        right = std::max(right, qint64(child->x()) + child->width());
        bottom = std::max(bottom, qint64(child->y()) + child->height());
    }
    SetExtent(right, bottom);
}

void TScrollSurface::ChildChanged(const QWidget* child, const std::optional<QRect>& before) {
    // A drag moves one child at a time: only a child that stood on the far
    // edge can shrink the extent, and only one reaching past it can grow it,
    // so the other children need no look.
    const QSize extent = widget()->minimumSize();
    const auto right = [](const QRect& r) { return qint64(r.x()) + r.width(); };
    const auto bottom = [](const QRect& r) { return qint64(r.y()) + r.height(); };
    if (before && (right(*before) >= extent.width() || bottom(*before) >= extent.height())) {
        UpdateExtent();
        return;
    }
    if (child->isHidden())
        return;
    const QRect now = child->geometry();
    if (right(now) > extent.width() || bottom(now) > extent.height())
        SetExtent(std::max<qint64>(extent.width(), right(now)),
                  std::max<qint64>(extent.height(), bottom(now)));
}

void TScrollSurface::SetExtent(qint64 right, qint64 bottom) {
    QWidget* surface = widget();
    const QSize extent(int(std::clamp<qint64>(right, 0, QWIDGETSIZE_MAX)),
                       int(std::clamp<qint64>(bottom, 0, QWIDGETSIZE_MAX)));
    if (surface->minimumSize() == extent)
        return;
    surface->setMinimumSize(extent);
    // A smaller minimum does not resize the surface by itself; have the scroll
    // area fit it to the viewport again now.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
}

QPoint TScrollSurface::FreeSpot(QSize size) const {
    const QWidget* surface = widget();
    // The part of the surface the viewport shows.
    const QRect visible(-surface->pos(), viewport()->size());
    QList<QRect> taken;
    for (const QObject* object : surface->children())
        if (auto* child = qobject_cast<const QWidget*>(object); child && !child->isHidden())
            taken.append(child->geometry().adjusted(-FreeGap, -FreeGap, FreeGap, FreeGap));
    const QRect room = visible.adjusted(FreeGap, FreeGap, -FreeGap, -FreeGap);
    for (int y = room.top(); y + size.height() - 1 <= room.bottom(); y += FreeGap)
        for (int x = room.left(); x + size.width() - 1 <= room.right(); x += FreeGap) {
            const QRect spot(QPoint(x, y), size.expandedTo(QSize(1, 1)));
            if (std::none_of(taken.cbegin(), taken.cend(),
                             [&spot](const QRect& t) { return t.intersects(spot); }))
                return spot.topLeft();
        }
    return visible.topLeft() + QPoint(FreeGap, FreeGap);
}
