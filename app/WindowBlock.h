#pragma once
// The four windows stand edge to edge in a block whose top-left corner is the
// control window's stored place: the control window above the inspector on
// the left, the palette above the design window on the right. Their stored
// places hold that block for the classic frame (4-pixel border, 19-pixel
// caption); a window manager that draws a taller or wider frame gets the
// block moved apart by just what its frames need, so that no window covers
// another.

#include <QMargins>
#include <QPoint>
#include <QSize>

#include <array>

class TForm;

enum TBlockCorner { bcTopLeft, bcTopRight, bcBottomLeft, bcBottomRight };

struct TBlockWindow {
    QPoint stored;  // the frame's stored top-left corner
    QSize client;   // the client area, kept whatever the frame
    QMargins frame; // the frame the window manager draws around it
};

// The frames' top-left corners, by corner. The top-left window keeps its
// stored place; the right column starts at its stored x or where the left
// column's frames end, whichever is further right; the lower row at its
// stored y or where the upper row's frames end, whichever is lower.
std::array<QPoint, 4> BlockPlaces(const std::array<TBlockWindow, 4>& windows);

// Places the windows by the frames the window manager draws, before any but
// the first is shown; the first, already shown, stays where it is, unless
// the window system draws frames elsewhere than Qt places them (Windows):
// then each moves so that its drawn frame stands at its place. A window not
// yet shown is taken to get the frame the shown one has: the
// manager decorates windows of one kind alike.
void PlaceBlock(const std::array<TForm*, 4>& windows);
