#pragma once
// Drives the real palette and design window as a user does, for tests of the
// windows that follow what happens there.

#include <QPoint>
#include <QString>

class RvBtnElement;
class RvComponent;

// The palette button standing for the element type named hint; null if none.
RvBtnElement* PaletteButton(const QString& hint);

// Brings the button's page and sheet to the front and clicks it.
void ChooseOnPalette(const QString& hint);

// Chooses the type and presses on the design surface at the given point; the
// new element takes the focus and is returned (null when none was placed).
RvComponent* PlaceOnDesign(const QString& hint, QPoint at);
