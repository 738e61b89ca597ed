#pragma once
// A placed element on the design window: its own clone of the chosen palette
// element, a unique name, its size from the element, painting, focus, dragging
// and the element's command menu.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class RvBtnElement;
class RvElement;
class TForm;

// Where the parts of a placed element are drawn (see RvComponent::Layout).
struct RvComponentLayout {
    std::int32_t tx;       // left of the title, at least 1
    std::int32_t barRight; // exclusive right of the title bar: W - 1
    std::int32_t b;        // exclusive bottom of the title bar: th + 3
    std::int32_t gx;       // top-left of the glyph, each at least 1
    std::int32_t gy;
};

class RvComponent : public QWidget {
    Q_OBJECT
public:
    // Clones the button's element, takes the first free name (the element's
    // "name" value followed by 1..100) among owner's components, sizes itself
    // from the element and copies the button's glyph. Sets neither parent nor
    // position. Raises EComponentError when all hundred names are taken, and
    // when the button's element has no "name" property to build one from.
    RvComponent(TForm* owner, RvBtnElement* button);
    ~RvComponent() override;

    RvElement* GetElement() const { return FElement.get(); }
    // Repaints the previously selected control and this one, raises this one
    // and gives it the focus.
    void Select();
    // Rebuilds the command menu from the element's commands and pops it up
    // with its top-left corner at (x, y) of this element. No menu when the
    // element has no command 0; the previous menu goes in any case.
    void ShowCommandMenu(std::int32_t x, std::int32_t y);
    // The menu of the last right press that found a command, or null.
    QMenu* PopupMenu() const { return FPopupMenu; }

    // The size a placed element of this element takes: its "width" and
    // "height" properties as whole numbers, 0 for one it lacks.
    static QSize ElementSize(const RvElement& element);

    // The drawing positions for a W x H element whose title measures tw x th
    // and whose glyph is gw x gh. Halvings truncate toward zero; additions and
    // subtractions raise EIntOverflow.
    static RvComponentLayout Layout(std::int32_t W, std::int32_t H, std::int32_t tw,
                                    std::int32_t th, std::int32_t gw, std::int32_t gh);

signals:
    // Pointer events in this element's coordinates, bound to the element's
    // own handlers at construction. Each runs inside the default error report.
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

public slots:
    // Any press selects; a left press starts dragging this element, a right
    // press shows the command menu.
    void ComponentMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // While dragging, moves the dragged element so that the point pressed
    // stays under the pointer: Left first, then Top.
    void ComponentMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    // Any release ends the drag.
    void ComponentMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // A command menu entry was chosen: runs the command of its index (the
    // entry's data), then selects this element again.
    void CommandClick(QAction* sender);

protected:
    // Frame, title bar with the name, and the glyph; white when focused.
    void Paint();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The highlight is decided at each paint; gaining or losing the focus
    // does not repaint by itself (Select and ordinary repaints do).
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::unique_ptr<RvElement> FElement;
    QImage FGlyph;
    QMenu* FPopupMenu = nullptr;
};

// The drag state shared by all placed elements.
extern RvComponent* DragComponent;
extern std::int32_t DragX;
extern std::int32_t DragY;

// Start-up step of this unit: nothing is being dragged.
void RvCompInitialize();
