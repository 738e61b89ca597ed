#include "toolkit/ScrollSurface.h"

#include "toolkit/Guarded.h"
#include "toolkit/describe/Describe.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <climits>

TScrollSurface::TScrollSurface(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // A press inside must not move the focus here before the press is
    // handled: what stands on the surface decides about the focus itself.
    setFocusPolicy(Qt::NoFocus);
    // A press on the corner between the scroll bars is nobody's; it must not
    // reach the window as a press on its surface.
    setAttribute(Qt::WA_NoMousePropagation);
    QWidget* surface = viewport();
    // A client area of its own to assistive tools, which may be given actions.
    SetAccessibleRole(surface, QAccessible::Client);
    // The point the last press on the free surface hit, first among the
    // surface's children for assistive tools. A screen reader that asks what
    // its user's click hit then learns that it hit free surface, and not the
    // element the press has placed there since: that one it would take for
    // focused by its user's own doing, and not read out.
    AddAccessibleMarker(
        surface, QAccessible::Client, TMarkerOrder::First,
        [this]() -> std::optional<QString> {
            return FLastPress ? std::optional<QString>(QString()) : std::nullopt;
        },
        [this] { return QRect(ClientPoint(FLastPress.value_or(QPoint())), QSize(1, 1)); });
    surface->setBackgroundRole(QPalette::Window);
    // The steps of a scroll area, for the arrows and the wheel.
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    // Scroll bars and the corner between them are frame, not surface: they
    // keep the standard colours whatever the surface's, and the surface's
    // pointer stays off them. The corner stands only between two bars (see
    // FitCorner).
    FCorner = new QWidget(this);
    FCorner->hide();
    FCorner->setBackgroundRole(QPalette::Button);
    FCorner->setAutoFillBackground(true);
    const QList<QWidget*> frame = {horizontalScrollBar(), verticalScrollBar(), FCorner};
    for (QWidget* part : frame) {
        QPalette standard = part->palette();
        standard.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
        part->setPalette(standard);
        part->setCursor(Qt::ArrowCursor);
    }
}

TScrollSurface::TExtent TScrollSurface::TExtent::United(const TExtent& other) const {
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

QPoint TScrollSurface::ScrollPoint(QPoint client) const {
    return client + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint TScrollSurface::ClientPoint(QPoint scroll) const {
    return scroll - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

TScrollSurface::TExtent TScrollSurface::ExtentAt(QPoint pos, QSize size) const {
    const qint64 x = qint64(pos.x()) + horizontalScrollBar()->value();
    const qint64 y = qint64(pos.y()) + verticalScrollBar()->value();
    return {x, y, x + size.width(), y + size.height()};
}

bool TScrollSurface::event(QEvent* event) {
    // Qt lays out its scroll bars in resizes and in a call queued after a
    // range change, both of which arrive here.
    const bool done = QAbstractScrollArea::event(event);
    FitCorner();
    return done;
}

void TScrollSurface::FitCorner() {
    // Qt keeps room for a corner widget beside a lone bar too; a lone bar of
    // the classic library spans the whole client width or height.
    const bool both = horizontalScrollBar()->parentWidget()->isVisibleTo(this) &&
                      verticalScrollBar()->parentWidget()->isVisibleTo(this);
    QWidget* const wanted = both ? FCorner : nullptr;
    if (cornerWidget() != wanted)
        setCornerWidget(wanted);
}

bool TScrollSurface::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
        break;
    case QEvent::ChildRemoved:
        static_cast<QChildEvent*>(event)->child()->removeEventFilter(this);
        MeasureChildren();
        UpdateRange();
        emit OnSurfaceChange();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // the second press of a double click
        auto* press = static_cast<QMouseEvent*>(event);
        const QPoint at = press->position().toPoint();
        FLastPress = ScrollPoint(at);
        Guarded([&] { emit OnMouseDown(press->button(), press->modifiers(), at.x(), at.y()); });
        return true;
    }
    case QEvent::Resize: {
        const bool done = QAbstractScrollArea::viewportEvent(event);
        UpdateRange();
        emit OnSurfaceChange();
        return done;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool TScrollSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched->parent() == viewport() && !FScrolling) {
        auto* child = static_cast<QWidget*>(watched);
        // Where the child stood while it counted towards the extent.
        std::optional<TExtent> before;
        switch (event->type()) {
        case QEvent::Move:
            if (!child->isHidden())
                before = ExtentAt(static_cast<QMoveEvent*>(event)->oldPos(), child->size());
            ChildChanged(child, before);
            break;
        case QEvent::Resize:
            if (!child->isHidden())
                before = ExtentAt(child->pos(), static_cast<QResizeEvent*>(event)->oldSize());
            ChildChanged(child, before);
            break;
        case QEvent::Show:
            ChildChanged(child, before);
            break;
        case QEvent::Hide:
            ChildChanged(child, ExtentAt(child->pos(), child->size()));
            break;
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TScrollSurface::scrollContentsBy(int dx, int dy) {
    {
        const QScopedValueRollback<bool> scrolling(FScrolling, true);
        // Moves the children and the pixels already drawn.
        viewport()->scroll(dx, dy);
    }
    emit OnSurfaceChange();
}

void TScrollSurface::keyPressEvent(QKeyEvent* event) {
    // Qt's scroll area scrolls on the arrows and the page keys, also those a
    // focused child passes on.
    event->ignore();
}

void TScrollSurface::ChildChanged(const QWidget* child, const std::optional<TExtent>& before) {
    // A drag moves one child at a time: only a child that stood on an edge of
    // the extent can shrink it, and a child can only grow it by where it
    // stands now, so the other children need no look.
    if (before && FChildren &&
        (before->left == FChildren->left || before->top == FChildren->top ||
         before->right == FChildren->right || before->bottom == FChildren->bottom)) {
        MeasureChildren();
    } else if (!child->isHidden()) {
        const TExtent now = ExtentAt(child->pos(), child->size());
        FChildren = FChildren ? FChildren->United(now) : now;
    }
    UpdateRange();
    emit OnSurfaceChange();
}

void TScrollSurface::MeasureChildren() {
    FChildren.reset();
    for (const QObject* object : viewport()->children()) {
        auto* child = qobject_cast<const QWidget*>(object);
        if (!child || child->isHidden())
            continue;
        const TExtent at = ExtentAt(child->pos(), child->size());
        FChildren = FChildren ? FChildren->United(at) : at;
    }
}

void TScrollSurface::UpdateRange() {
    const QSize shown = viewport()->size();
    TExtent range = ExtentAt(QPoint(0, 0), shown);
    if (FChildren)
        range = range.United(*FChildren);
    const auto set = [](QScrollBar* bar, qint64 first, qint64 last, int page) {
        const auto bound = [](qint64 value) {
            return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
        };
        bar->setRange(bound(first), bound(last));
        bar->setPageStep(page);
    };
    set(horizontalScrollBar(), range.left, range.right - shown.width(), shown.width());
    set(verticalScrollBar(), range.top, range.bottom - shown.height(), shown.height());
}

QPoint TScrollSurface::FreeSpot(QSize size) const {
    const QRect visible = viewport()->rect();
    QList<QRect> taken;
    for (const QObject* object : viewport()->children())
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
