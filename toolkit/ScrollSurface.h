#pragma once
// A client area that scrolls by itself: its surface grows to cover the right
// and bottom edge of every visible child, and never gets smaller than the
// visible area, so scroll bars appear as soon as a child reaches beyond it.
// Presses on the free surface are reported in surface coordinates, so that
// something placed at that point stands under the pointer however far the
// surface is scrolled.

#include <QScrollArea>

#include <optional>

class TScrollSurface : public QScrollArea {
    Q_OBJECT
public:
    explicit TScrollSurface(QWidget* parent = nullptr);

    // The widget to parent children to; it shows the Window colour.
    QWidget* Surface() const { return widget(); }

    // Where a child of the given size can stand in the visible part of the
    // surface, in surface coordinates, keeping FreeGap pixels from every
    // visible child and from the edges of the visible part: the first such
    // place on a FreeGap grid, rows from top to bottom, each left to right.
    // Without room, the visible part's top-left corner moved in by FreeGap.
    QPoint FreeSpot(QSize size) const;
    static constexpr int FreeGap = 10;

signals:
    // A press on the free surface, each press of a double click included.
    // Runs inside the default error report.
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PressedOnSurface(QMouseEvent* event);
    // Makes the surface cover every child's right and bottom edge.
    // Recomputes the extent from every child.
    void UpdateExtent();
    // Follows one child's change of geometry or visibility; before is where it
    // stood while it counted (none when it did not).
    void ChildChanged(const QWidget* child, const std::optional<QRect>& before);
    void SetExtent(qint64 right, qint64 bottom);
};
