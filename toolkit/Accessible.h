#pragma once
// What assistive tools (screen readers, over AT-SPI on Linux) learn of the
// toolkit's own controls: a speed button is a push button named by its
// accessible name or else its hint, a toggle button while it has a group,
// pressed (checked) while Down, and pressed like a left click; a plain widget
// can be given a role and actions of its own. Controls stacked under a
// sibling that covers them, or lying wholly outside the part of their parents
// shown (scrolled out of view), are not showing, and looking up the object at
// a point gives the control on top. A page control's tab list holds its tabs
// only.

#include <QAccessible>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// Registers the toolkit's interfaces with Qt; once per process is enough,
// later calls do nothing. The application object calls it.
void InstallAccessibleFactory();

// The widget is announced with this role instead of a plain client area; its
// name is its accessible name. Qt makes a widget's interface once, when first
// asked, so this belongs in the widget's construction.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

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

// The object's children in order, all at once: for the toolkit's own
// controls without listing the widget's children once for every child.
std::vector<QAccessibleInterface*> AccessibleChildren(QAccessibleInterface* object);

// True when a visible sibling stacked above the widget, or above one of its
// ancestors, covers the widget's whole rectangle: the user sees that sibling
// there, not the widget.
bool IsCoveredBySibling(const QWidget* widget);
