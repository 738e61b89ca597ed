#pragma once
// Where text shows on the screen, read back from a widget's own painting: the
// pixels its text colours paint, against the same text drawn where nothing
// clips it. A caption cut by a frame, an edge or a clip shows fewer rows or
// columns of ink than it has.

#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

#include <vector>

class QComboBox;
class QTabBar;
class QTabWidget;
class QWidget;

// The pixels within area (widget coordinates) that the widget paints in its
// text colours (textRoles of its palette), as it paints itself: its painting
// with those colours made transparent, against its painting as it is. Only
// what the widget itself draws counts, not its parents' background. Empty
// when no text shows there.
QRect TextInk(QWidget* widget, const QRect& area,
              const std::vector<QPalette::ColorRole>& textRoles);

// The ink of text drawn with font where nothing clips it, relative to the
// point the text is drawn at (on its baseline).
QRect FreeInk(const QFont& font, const QString& text);

// The row of the tab's top frame line: the tab's topmost painted row between
// its side edges, its caption (in the bar's foreground colour) left out; -1
// when the tab paints nothing there.
int TabFrameTop(QTabBar* bar, int index);

// The first row, in the tab bar's coordinates, below the middle of the tab
// that shows anything but the tab's own fill (the frame line under a tab
// behind the current one), as the page control shows it, captions left out;
// the bar's height when there is none.
int TabFrameBelow(QTabWidget* pages, int index);

// Each tab's caption, with each tab current in turn, lies below the tab's top
// frame line and above the line under it, and shows all the rows and columns
// of its ink.
void ExpectCaptionsInsideTabs(QTabWidget* pages);

// Each entry of a pick-only box, made current in turn, shows all the rows and
// columns of its ink in the edit field, and, with the box focused (its window
// is activated for that), stands clear of the style's focus line around it.
void ExpectEntriesWhole(QComboBox* box);
