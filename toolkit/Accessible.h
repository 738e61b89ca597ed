#pragma once
// What assistive tools (screen readers, over AT-SPI on Linux) learn of the
// toolkit's own controls: a speed button is a push button named by its
// accessible name or else its hint, checkable while it has a group and
// checked while Down, and pressed like a left click; a plain widget can be
// given a role of its own.

#include <QAccessible>

class QWidget;

// Registers the toolkit's interfaces with Qt; once per process is enough,
// later calls do nothing. The application object calls it.
void InstallAccessibleFactory();

// The widget is announced with this role instead of a plain client area; its
// name is its accessible name. Qt makes a widget's interface once, when first
// asked, so this belongs in the widget's construction.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);
