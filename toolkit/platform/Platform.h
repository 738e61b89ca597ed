#pragma once
// What differs between the systems the editor runs on, behind one seam. Each
// system has a side of its own (linux/, windows/) that defines everything
// declared here; the build compiles the side of the system it builds for,
// and nothing above this file asks which system it is. Another system is
// one more side.

#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QString>

#include <string>
#include <vector>

class QWidget;

// Start-up: chooses the window system for this process before the
// application object exists (Qt ends the process with an abort when its
// platform cannot be opened). Returns why start-up cannot go on, in one
// line that says what to do, or an empty string when it can.
std::string PrepareWindowSystemChoice();

// The frame (left, top, right, bottom borders in pixels) the window system
// draws, or will draw, around each window, in the order given: what the
// user sees as the window's edge, so that windows meant to stand edge to
// edge can be placed by it. No margins where nothing draws a frame (no
// window manager runs, or none answers).
std::vector<QMargins> WindowFrames(const std::vector<QWidget*>& windows);

// Where the window system draws a shown window's frame, relative to the
// frame position Qt places the window by (QWidget::pos()). None on X, where
// the manager places a window by the frame it draws. On Windows, Qt takes
// resize borders of a fixed width to be invisible, as Windows 10 and 11 make
// them; the frame actually drawn (Windows 10 and 11's, or every border of
// the classic frames) may stand elsewhere.
QPoint DrawnFrameOffset(QWidget* window);

// Asks the window system to bring back a minimised window that Qt's
// restoring does not bring back by itself (an X window manager that keeps it
// mapped), as a task bar asks. Returns whether it asked.
bool AskToRestoreKeptWindow(QWidget* window);

// Activates the window as a task bar asks for it, which a window manager
// honours after the requests above where it may refuse an application's own.
void ActivateAsTaskBar(QWidget* window);

// The family the system itself shows for a family name, as its own font
// matching decides: the name itself when such a font is installed,
// otherwise the family the system matches first for it and the style hint.
// Asked once per name and hint (toolkit/Fonts.h keeps the answers).
QString SystemFontFamily(const QString& family, QFont::StyleHint hint);

// Installs what answers assistive tools beyond Qt's own accessibility
// bridge, after the accessible interfaces and before any window is made.
// Defined by the side's front library (ombrel_front), which only the
// program's start and the tests link: on Linux the AT-SPI front
// (toolkit/atspi/); on Windows nothing, as Qt's UI Automation bridge serves
// the accessible interfaces as they are.
void InstallAssistiveFront();
