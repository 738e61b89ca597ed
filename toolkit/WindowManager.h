#pragma once
// What the X window manager reports of top-level windows and the requests it
// answers, where Qt's own calls fall short: the frames it draws, so that
// windows meant to stand edge to edge can be placed by their real frames,
// and bringing back a window it keeps mapped while minimised.

#include <QMargins>

#include <vector>

class QWidget;

// The frame (left, top, right, bottom borders in pixels) the window manager
// draws, or will draw, around each window, in the order given. A window
// manager that announces it answers before mapping
// (_NET_REQUEST_FRAME_EXTENTS) is asked, and a shown window's frame is
// awaited until the manager reports it (_NET_FRAME_EXTENTS), together and for
// half a second at most (a report of no frame is taken only after 150 ms
// without a frame); a shown window that gets no report has the frame Qt
// finds around it. No margins where no window manager runs or none answers,
// and off X.
std::vector<QMargins> WindowFrames(const std::vector<QWidget*>& windows);

// Asks the window manager to bring back a window it keeps mapped while
// minimised (mutter does), where Qt's restoring maps it again and so
// changes nothing: as a task bar asks, by activating it. Returns whether it
// asked; false for a window the manager took off the screen, which Qt's
// restoring brings back, and off X.
bool AskToRestoreKeptWindow(QWidget* window);

// Activates the window as a task bar asks for it, which a manager honours
// after the requests above where it may refuse an application's own.
void ActivateAsTaskBar(QWidget* window);
