#pragma once
// What assistive tools (screen readers, over AT-SPI on Linux) learn of the
// toolkit's own controls: a speed button is a push button named by its
// accessible name or else its hint, a toggle button while it has a group,
// pressed (checked) while Down, and pressed like a left click; a widget
// given a role (describe/Describe.h) offers the actions and markers it was
// given. Controls stacked under a sibling that covers them, or lying wholly
// outside the part of their parents shown (scrolled out of view), are not
// showing, and looking up the object at a point gives the control on top. A
// page control's tab list holds its tabs only.

#include <QAccessible>

#include <vector>

class QWidget;

// Registers the toolkit's interfaces with Qt; once per process is enough,
// later calls do nothing. The program's start calls it, before any window
// is made.
void InstallAccessibleFactory();

// The object's children in order, all at once: for the toolkit's own
// controls without listing the widget's children once for every child.
std::vector<QAccessibleInterface*> AccessibleChildren(QAccessibleInterface* object);

// True when a visible sibling stacked above the widget, or above one of its
// ancestors, covers the widget's whole rectangle: the user sees that sibling
// there, not the widget.
bool IsCoveredBySibling(const QWidget* widget);
