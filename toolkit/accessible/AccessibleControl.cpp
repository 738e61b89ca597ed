/*
 * Builds a widget's branch of the accessible tree from two sources, its described markers and its
 * child widgets, and adds cover and clipping to Qt's idea of what is showing. childCount(),
 * child() and Children() each join first markers, widgets and last markers in that order, and must
 * keep agreeing on it, since indexOfChild() searches Children(). The state worked out here decides
 * which child childAt() may return and passes on to the markers of the widget. Described actions
 * go through RunLater(), so they start from the event loop.
 */
#include "toolkit/accessible/AccessibleControl.h"

#include "toolkit/Guarded.h"
#include "toolkit/accessible/Accessible.h"
#include "toolkit/describe/Describe.h"

#include <QFocusFrame>
#include <QMenu>
#include <QMetaObject>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace {

// A marker AddAccessibleMarker gives a widget: no widget of its own, so
// nothing is drawn for it and a click there reaches the widget.
class TAccessibleMarker : public TAccessiblePart<QWidget> {
public:
    TAccessibleMarker(QWidget* owner, std::size_t index) : TAccessiblePart(owner), FIndex(index) {}

    // Present only while the description yields a name, the same test MarkersOf() applies; an
    // empty string still counts as a name.
    bool isValid() const override {
        const TMarkerDescription* marker = Entry();
        return marker && marker->name().has_value();
    }

    QString text(QAccessible::Text t) const override {
        const TMarkerDescription* marker = Entry();
        return marker && t == QAccessible::Name ? marker->name().value_or(QString()) : QString();
    }

    // The place is in the owner's coordinates, so only its corner is mapped to the screen and the
    // size is kept.
    QRect rect() const override {
        const TMarkerDescription* marker = Entry();
        if (!marker || !FOwner->isVisible())
            return {};
        const QRect place = marker->place();
        return QRect(FOwner->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override {
        const TMarkerDescription* marker = Entry();
        return marker ? marker->role : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QAccessibleInterface* owner = parent();
        // Past this check Entry() is not null, which the dereference below relies on.
        if (!owner || !isValid()) {
            state.invisible = true;
            return state;
        }
        const QAccessible::State outer = owner->state();
        state.invisible = outer.invisible;
        // A place scrolled out of the owner is not seen either.
        state.offscreen = outer.offscreen || !Entry()->place().intersects(FOwner->rect());
        return state;
    }

private:
    // Looked up afresh on each call, because the owner may be gone or its list shorter than when
    // the marker was made; callers must expect null.
    const TMarkerDescription* Entry() const {
        const std::vector<TMarkerDescription>* markers =
            FOwner ? DescribedMarkers(FOwner) : nullptr;
        return markers && FIndex < markers->size() ? &(*markers)[FIndex] : nullptr;
    }

    std::size_t FIndex;
};

// The widget's markers of that order that are present now.
std::vector<QAccessibleInterface*> MarkersOf(QWidget* widget, TMarkerOrder order) {
    std::vector<QAccessibleInterface*> present;
    std::vector<TMarkerDescription>* markers = DescribedMarkers(widget);
    if (!markers)
        return present;
    for (std::size_t i = 0; i < markers->size(); ++i) {
        TMarkerDescription& marker = (*markers)[i];
        // A marker without a name is left out but keeps its id, so the same interface returns once
        // it has a name again.
        if (marker.order != order || !marker.name())
            continue;
        // Registered on first use and then found by id, which lets tools and indexOfChild() see
        // one stable object. The interface remembers position i, not the entry itself, so entries
        // must not change places once they have an id.
        if (!marker.id)
            marker.id = QAccessible::registerAccessibleInterface(new TAccessibleMarker(widget, i));
        present.push_back(QAccessible::accessibleInterface(marker.id));
    }
    return present;
}

// The child widgets an assistive tool is shown, as Qt's widget interface
// lists them: no windows, focus frames, menus, rubber bands or a spin box's
// inner editor.
QWidgetList ChildWidgets(const QWidget* widget) {
    QWidgetList widgets;
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || qobject_cast<QFocusFrame*>(child) ||
            qobject_cast<QMenu*>(child))
            continue;
        // These two are known by the object names Qt sets, so any other child given either name
        // drops out too.
        const QString name = child->objectName();
        if (name != QLatin1String("qt_rubberband") && name != QLatin1String("qt_spinbox_lineedit"))
            widgets.append(child);
    }
    return widgets;
}

// True when no part of the widget lies inside its parent's rectangle, or
// that part inside the grandparent's, and so on up to the window: scrolled
// out of the part of a scroll area shown, say. Qt calls such a widget shown.
bool IsOutsideAncestors(const QWidget* widget) {
    // At the start of each round the area is in w's coordinates; adding w's position turns it into
    // the parent's before clipping. A 50x20 widget at (0, 300) in a 100x200 parent leaves nothing
    // and counts as outside.
    QRect area = widget->rect();
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        area = area.translated(w->pos()) & w->parentWidget()->rect();
        if (area.isEmpty())
            return true;
    }
    return false;
}

// Both rectangles must be in the same parent's coordinates. One sibling has to contain the area
// alone: two covering half each do not count.
bool CoversAll(const QWidget* above, const QRect& area) {
    return above->isVisible() && !above->isWindow() && above->geometry().contains(area);
}

} // namespace

void RunLater(QWidget* widget, std::function<void()> run) {
    QMetaObject::invokeMethod(
        widget,
        [alive = QPointer<QWidget>(widget), run = std::move(run)] {
            if (alive)
                Guarded(run);
        },
        Qt::QueuedConnection);
}

// Only offscreen is added; invisible stays as Qt reports it, and an invisible widget skips the
// walks up its ancestors.
QAccessible::State TAccessibleControl::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    if (!state.invisible && (IsOutsideAncestors(widget()) || IsCoveredBySibling(widget()) ||
                             widget()->window()->isMinimized()))
        state.offscreen = true;
    return state;
}

// Takes screen coordinates, as rect() gives them, and goes backwards because the last child is
// stacked on top. The answer is a direct child, or null where none shows at that point.
QAccessibleInterface* TAccessibleControl::childAt(int x, int y) const {
    const QWidgetList widgets = ChildWidgets(widget());
    for (qsizetype i = widgets.size() - 1; i >= 0; --i) {
        QAccessibleInterface* candidate = QAccessible::queryAccessibleInterface(widgets.at(i));
        if (!candidate || !candidate->isValid())
            continue;
        const QAccessible::State state = candidate->state();
        if (state.invisible || state.offscreen)
            continue;
        if (candidate->rect().contains(x, y))
            return candidate;
    }
    return nullptr;
}

int TAccessibleControl::childCount() const {
    return int(MarkersOf(widget(), TMarkerOrder::First).size() + ChildWidgets(widget()).size() +
               MarkersOf(widget(), TMarkerOrder::Last).size());
}

// With one first marker, two widgets and one last marker, index 3 becomes 2 after the first
// markers and 0 after the widgets, which is the last marker. An index past the end gives null.
QAccessibleInterface* TAccessibleControl::child(int index) const {
    if (index < 0)
        return nullptr;
    const std::vector<QAccessibleInterface*> first = MarkersOf(widget(), TMarkerOrder::First);
    if (index < int(first.size()))
        return first[index];
    index -= int(first.size());
    const QWidgetList widgets = ChildWidgets(widget());
    if (index < widgets.size())
        return QAccessible::queryAccessibleInterface(widgets.at(index));
    const std::vector<QAccessibleInterface*> last = MarkersOf(widget(), TMarkerOrder::Last);
    index -= int(widgets.size());
    return index < int(last.size()) ? last[index] : nullptr;
}

// Compares pointers, which works because Qt hands out the same registered interface for an object
// each time.
int TAccessibleControl::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    const std::vector<QAccessibleInterface*> children = Children();
    const auto at = std::find(children.begin(), children.end(), child);
    return at == children.end() ? -1 : int(at - children.begin());
}

std::vector<QAccessibleInterface*> TAccessibleControl::Children() const {
    std::vector<QAccessibleInterface*> children = MarkersOf(widget(), TMarkerOrder::First);
    for (QWidget* child : ChildWidgets(widget()))
        if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(child))
            children.push_back(found);
    for (QAccessibleInterface* marker : MarkersOf(widget(), TMarkerOrder::Last))
        children.push_back(marker);
    return children;
}

// Described actions precede Qt's, and doAction() searches in that order, so a described action
// hides one of Qt's with the same name.
QStringList TAccessibleControl::actionNames() const {
    QStringList names;
    if (const std::vector<TActionDescription>* own = DescribedActions(widget()))
        for (const auto& action : *own)
            names << action.first;
    return names + QAccessibleWidget::actionNames();
}

void TAccessibleControl::doAction(const QString& actionName) {
    if (const std::vector<TActionDescription>* own = DescribedActions(widget()))
        for (const auto& action : *own)
            if (action.first == actionName) {
                // On a disabled widget a described action is dropped, not handed to Qt's handler.
                // The function is copied into the queued call, which therefore does not depend on
                // the list afterwards.
                if (widget()->isEnabled())
                    RunLater(widget(), action.second);
                return;
            }
    QAccessibleWidget::doAction(actionName);
}

bool IsCoveredBySibling(const QWidget* widget) {
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        // Only the part inside the parent can be seen at all.
        const QRect area = w->geometry() & parent->rect();
        // Nothing to cover at this level, but an ancestor may still be covered, so the climb goes
        // on.
        if (area.isEmpty())
            continue;
        // Children are stacked in the order of the parent's list, last on top.
        const QObjectList& siblings = parent->children();
        // Starting one past w leaves out w itself and the siblings beneath it.
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i)
            if (auto* above = qobject_cast<const QWidget*>(siblings.at(i));
                above && CoversAll(above, area))
                return true;
    }
    return false;
}

// The object must not be null. Toolkit controls answer through the virtual Children(), so a tab
// list gives its tabs; others are asked child by child, and null answers are left out.
std::vector<QAccessibleInterface*> AccessibleChildren(QAccessibleInterface* object) {
    if (const auto* control = dynamic_cast<const TAccessibleControl*>(object))
        return control->Children();
    std::vector<QAccessibleInterface*> children;
    const int count = object->childCount();
    for (int i = 0; i < count; ++i)
        if (QAccessibleInterface* child = object->child(i))
            children.push_back(child);
    return children;
}
