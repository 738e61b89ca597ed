#pragma once
// How a widget describes itself to assistive tools (screen readers): the one
// part of accessibility a widget sees. It only records what the widget says
// and passes announcements on; the accessible interfaces (toolkit/accessible)
// read the records, and the layer that tells listening tools
// (toolkit/atspi) takes the announcements.

#include <QAccessible>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

// The widget is announced with this role instead of a plain client area; its
// name is its accessible name. Qt makes a widget's interface once, when first
// asked, so this belongs in the widget's construction.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);
std::optional<QAccessible::Role> DescribedRole(const QObject* object);

// Offers an action, by name, to assistive tools on a widget given a role with
// SetAccessibleRole. The action runs later, from the event loop and inside
// the default error report, and only while the widget still exists: what it
// does may open a menu or a message box, and the tool asking must not wait.
void AddAccessibleAction(QWidget* widget, const QString& name, std::function<void()> run);

// Gives the widget, given a role with SetAccessibleRole, one more child for
// assistive tools that is no widget: an object with that role, named name(),
// standing at place() in the widget's coordinates, before or after the
// widget's own children; no child at all while name() has no value. Nothing
// is drawn for it and it takes no input of its own: a click there is a click
// on the widget. Both are asked anew each time.
enum class TMarkerOrder { First, Last };
void AddAccessibleMarker(QWidget* widget, QAccessible::Role role, TMarkerOrder order,
                         std::function<std::optional<QString>()> name,
                         std::function<QRect()> place);

// What AddAccessibleAction and AddAccessibleMarker gave a widget. id is the
// marker's interface once one is made; it is deleted with the widget.
struct TMarkerDescription {
    QAccessible::Role role;
    TMarkerOrder order;
    std::function<std::optional<QString>()> name;
    std::function<QRect()> place;
    QAccessible::Id id = 0;
};
using TActionDescription = std::pair<QString, std::function<void()>>;
// Null when the widget was given none.
const std::vector<TActionDescription>* DescribedActions(const QWidget* widget);
std::vector<TMarkerDescription>* DescribedMarkers(const QWidget* widget);

// After the changes of the current event have been told, tells listening
// tools that the user is at control: for a control that never takes the
// keyboard focus, such as a speed button the user just pressed, so that a
// screen reader reads it with its new state. With child, at that child of
// control's accessible (a tab of a tab bar).
void AnnounceUserAt(QWidget* control, int child = -1);

// While held, window activations and focus changes are not told: the
// windows are still being shown and activated one by one, and a screen
// reader would read each one out. A modal box shown meanwhile (an error) is
// told as ever while it is up. Releasing tells the active window and the
// focused control once. Questions are never held.
void HoldActivationNotices(bool hold);
bool ActivationNoticesHeld();

// Whether the user runs a screen reader, as the desktop last said while
// accessibility is on; false until the platform layer has heard it.
bool ScreenReaderRunning();
void SetScreenReaderRunning(bool running);

// Takes the announcements and the hold: the layer that tells listening
// tools registers itself (one at a time; null: none, the default).
class TAccessibleNotices {
public:
    virtual ~TAccessibleNotices() = default;
    virtual void UserAt(QWidget* control, int child) = 0;
    // Only when the hold changes; ActivationNoticesHeld() already says hold.
    virtual void HoldChanged(bool hold) = 0;
};
void SetAccessibleNotices(TAccessibleNotices* notices);
