#pragma once
// A client area that scrolls by itself, as the classic class library's
// scrolling windows do: children stand on the visible area itself, so their
// positions and the presses reported are client coordinates at every moment,
// and scrolling moves every child by the amount scrolled. The scroll range
// covers every shown child, past any edge and at negative coordinates too,
// and the part shown when a child or the area last changed: scroll bars
// appear as soon as a child reaches beyond the visible area, and go away once
// none does. Since that range always holds the part shown, no change of a
// child scrolls by itself, and a child being dragged stays under the
// pointer.

#include <QAbstractScrollArea>

#include <optional>

class TScrollSurface : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TScrollSurface(QWidget* parent = nullptr);

    // The widget to parent children to: the visible area, in the Window
    // colour.
    QWidget* Surface() const { return viewport(); }

    // Where a child of the given size can stand in the visible part, in the
    // client coordinates of children and presses, keeping FreeGap pixels from
    // every shown child and from the edges of the visible part: the first
    // such place on a FreeGap grid, rows from top to bottom, each left to
    // right. Without room, the visible part's top-left corner moved in by
    // FreeGap.
    QPoint FreeSpot(QSize size) const;
    static constexpr int FreeGap = 10;

signals:
    // A press on the free surface, each press of a double click included.
    // Runs inside the default error report.
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // What FreeSpot looks at has changed: the area was scrolled or resized,
    // or a child was moved, resized, shown, hidden or removed.
    void OnSurfaceChange();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Moves every child by the amount scrolled.
    void scrollContentsBy(int dx, int dy) override;
    // No key scrolls: the classic surface has no keyboard behaviour. Keys a
    // child leaves go on to the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A rectangle in scroll coordinates (client coordinates plus the scroll
    // bars' values, which scrolling leaves alone), with exclusive right and
    // bottom; 64 bits, as children may stand anywhere in the int range.
    struct TExtent {
        qint64 left, top, right, bottom;
        TExtent United(const TExtent& other) const;
    };
    TExtent ExtentAt(QPoint pos, QSize size) const;

    // Follows one child's change of place, size or visibility; before is
    // where it stood while it counted (none when it did not).
    void ChildChanged(const QWidget* child, const std::optional<TExtent>& before);
    // Recomputes the children's extent from every child.
    void MeasureChildren();
    // Sets the scroll range from the children's extent and the part shown.
    void UpdateRange();

    // Where the shown children stand; none while no child is shown.
    std::optional<TExtent> FChildren;
    // Set while scrolling moves the children: their places in scroll
    // coordinates stay as they were.
    bool FScrolling = false;

    // A point in scroll coordinates and back.
    QPoint ScrollPoint(QPoint client) const;
    QPoint ClientPoint(QPoint scroll) const;
    // Where the last press on the free surface landed, in scroll coordinates.
    std::optional<QPoint> FLastPress;

    // The square between the two scroll bars, set as Qt's corner widget only
    // while both show.
    QWidget* FCorner = nullptr;
    void FitCorner();
};
