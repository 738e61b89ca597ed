/*
 * Stores a widget's descriptions on the widget itself: the role as a dynamic property, actions and
 * markers in a child object made at the first addition. Announcements and changes of the hold go
 * straight to the one registered receiver, while the hold and the screen reader flag are
 * process-wide variables.
 */
#include "toolkit/describe/Describe.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

// Where SetAccessibleRole keeps the role; a dynamic property, so that any
// widget can carry one.
constexpr char RoleProperty[] = "ombrelAccessibleRole";

// What AddAccessibleAction and AddAccessibleMarker gave a widget; a child
// object, so it goes with the widget.
class TDescription : public QObject {
public:
    using QObject::QObject;
    // An id of 0 means no interface was made for that marker, so there is nothing to delete.
    ~TDescription() override {
        for (const TMarkerDescription& marker : Markers)
            if (marker.id)
                QAccessible::deleteAccessibleInterface(marker.id);
    }
    std::vector<TActionDescription> Actions;
    std::vector<TMarkerDescription> Markers;
};

TDescription* DescriptionOf(const QWidget* widget) {
    // Not findChild: without a meta-object of its own it would take any child.
    for (QObject* child : widget->children())
        if (auto* description = dynamic_cast<TDescription*>(child))
            return description;
    return nullptr;
}

TDescription* MakeDescription(QWidget* widget) {
    TDescription* description = DescriptionOf(widget);
    return description ? description : new TDescription(widget);
}

TAccessibleNotices* Notices = nullptr;
bool Held = false;
bool ScreenReader = false;

} // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
    widget->setProperty(RoleProperty, static_cast<int>(role));
}

// A role that was never set is told apart from a stored NoRole (0): the first gives an invalid
// variant and so no value.
std::optional<QAccessible::Role> DescribedRole(const QObject* object) {
    const QVariant role = object->property(RoleProperty);
    if (!role.isValid())
        return std::nullopt;
    return static_cast<QAccessible::Role>(role.toInt());
}

void AddAccessibleAction(QWidget* widget, const QString& name, std::function<void()> run) {
    MakeDescription(widget)->Actions.emplace_back(name, std::move(run));
}

void AddAccessibleMarker(QWidget* widget, QAccessible::Role role, TMarkerOrder order,
                         std::function<std::optional<QString>()> name,
                         std::function<QRect()> place) {
    MakeDescription(widget)->Markers.push_back({role, order, std::move(name), std::move(place)});
}

const std::vector<TActionDescription>* DescribedActions(const QWidget* widget) {
    const TDescription* description = DescriptionOf(widget);
    return description ? &description->Actions : nullptr;
}

// Not const, so that a caller can store a marker's id. The vector lives as long as the widget, but
// a further AddAccessibleMarker may move its elements.
std::vector<TMarkerDescription>* DescribedMarkers(const QWidget* widget) {
    TDescription* description = DescriptionOf(widget);
    return description ? &description->Markers : nullptr;
}

// With no receiver the announcement is dropped, not kept for a later one.
void AnnounceUserAt(QWidget* control, int child) {
    if (Notices)
        Notices->UserAt(control, child);
}

// The hold is a flag, not a count: after two calls with true, a single false releases it.
void HoldActivationNotices(bool hold) {
    if (hold == Held)
        return;
    Held = hold;
    if (Notices)
        Notices->HoldChanged(hold);
}

bool ActivationNoticesHeld() {
    return Held;
}

// The stored flag outlasts accessibility being switched off and counts again once it is back on.
bool ScreenReaderRunning() {
    return ScreenReader && QAccessible::isActive();
}

void SetScreenReaderRunning(bool running) {
    ScreenReader = running;
}

// The receiver stays the caller's, which must pass null before destroying it. One registered
// during a hold gets no HoldChanged for it.
void SetAccessibleNotices(TAccessibleNotices* notices) {
    Notices = notices;
}
