#include "design/RvComp.h"

#include "engine/IFEng.h"
#include "palette/PalForm.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Errors.h"
#include "toolkit/Form.h"
#include "toolkit/describe/Describe.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <string>
#include <utility>

RvComponent* DragComponent = nullptr;
std::int32_t DragX = 0;
std::int32_t DragY = 0;

void RvCompInitialize() {
    DragComponent = nullptr;
}

namespace {

// Highest counter tried when naming an element.
constexpr int MaxNameCounter = 100;
// Highest command index the menu asks for: at most 101 entries.
constexpr int MaxCommandIndex = 100;

// Runs a pointer handler inside the default error report. A failure ends any
// drag before the report is shown: the report may run a nested event loop in
// which the release never reaches the element, and no later move may drag.
template <class F> void RunPointerHandler(F&& handler) {
    Guarded([&] {
        try {
            handler();
        } catch (...) {
            DragComponent = nullptr;
            throw;
        }
    });
}

} // namespace

RvComponent::RvComponent(TForm* owner, RvBtnElement* button) : QWidget(nullptr) {
    owner->InsertComponent(this);
    connect(this, &RvComponent::OnMouseDown, this, &RvComponent::ComponentMouseDown);
    connect(this, &RvComponent::OnMouseMove, this, &RvComponent::ComponentMouseMove);
    connect(this, &RvComponent::OnMouseUp, this, &RvComponent::ComponentMouseUp);

    // Not a tab stop, and no click focus either: Select decides when the focus
    // moves, after the previously selected element has been marked.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // The command menu comes up at the right press only, never again for the
    // context-menu event that follows it.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Screen readers announce it as a picture named after the element, and
    // can do what a left press without a drag and a right press do.
    SetAccessibleRole(this, QAccessible::Graphic);
    AddAccessibleAction(this, QStringLiteral("Select"), [this] { Select(); });
    AddAccessibleAction(this, QStringLiteral("Show commands"), [this] {
        ComponentMouseDown(Qt::RightButton, Qt::NoModifier, width() / 2, height() / 2);
    });

    RvElement* source = button->GetElement();
    FElement = source->Clone();

    const RvProperty* nameProperty = source->FindProperty("name");
    if (!nameProperty)
        throw EComponentError("The element has no name property to name a component after");
    const std::string base = nameProperty->GetValue();
    std::string name;
    for (int i = 1; i <= MaxNameCounter; ++i) {
        name = base + std::to_string(i);
        if (!owner->FindComponent(QString::fromStdString(name)))
            break;
    }
    FElement->SetPropertyByName("name", name);
    owner->SetComponentName(this, QString::fromStdString(name));
    setAccessibleName(objectName());
    // Its type, in words a screen reader does not take for part of the name.
    setAccessibleDescription(QString::fromStdString(base) + QStringLiteral(" element"));

    resize(ElementSize(*FElement));

    FGlyph = button->GetGlyph().copy();
}

QSize RvComponent::ElementSize(const RvElement& element) {
    const RvProperty* width = element.FindProperty("width");
    const RvProperty* height = element.FindProperty("height");
    return QSize(width ? width->GetValueAsInteger() : 0, height ? height->GetValueAsInteger() : 0);
}

RvComponent::~RvComponent() {
    if (DragComponent == this)
        DragComponent = nullptr;
    // The clone goes before the glyph.
    FElement.reset();
}

RvComponentLayout RvComponent::Layout(std::int32_t W, std::int32_t H, std::int32_t tw,
                                      std::int32_t th, std::int32_t gw, std::int32_t gh) {
    RvComponentLayout at{};
    at.tx = CheckedSub(W / 2, tw / 2);
    at.b = CheckedAdd(th, 3);
    at.barRight = CheckedSub(W, 1);
    if (at.tx < 1)
        at.tx = 1;
    at.gx = CheckedSub(W / 2, gw / 2);
    at.gy = CheckedAdd(at.b, CheckedSub(CheckedSub(H, at.b) / 2, gh / 2));
    if (at.gx < 1)
        at.gx = 1;
    if (at.gy < 1)
        at.gy = 1;
    return at;
}

void RvComponent::Paint() {
    TCanvas canvas(this);
    canvas.SetBrushColor(hasFocus() ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xC0, 0xC0, 0xC0));
    const QString title = objectName();
    const std::int32_t W = width();
    const std::int32_t H = height();
    const RvComponentLayout at = Layout(W, H, canvas.TextWidth(title), canvas.TextHeight(title),
                                        FGlyph.width(), FGlyph.height());
    canvas.Rectangle(0, 0, W, H);
    canvas.Rectangle(1, 1, at.barRight, at.b);
    canvas.TextOut(at.tx, 2, title);
    canvas.Draw(at.gx, at.gy, FGlyph);
}

void RvComponent::paintEvent(QPaintEvent*) {
    Guarded([this] { Paint(); });
}

void RvComponent::Select() {
    if (parentWidget())
        if (QWidget* previous = window()->focusWidget())
            previous->update();
    update();
    raise();
    SetFocusTo(this);
}

void RvComponent::ShowCommandMenu(std::int32_t x, std::int32_t y) {
    // One menu up at a time, as for the mouse, whose press closes any menu
    // that is up: one opened by a tool's action closes the others first,
    // which would otherwise pile up and hold the keys (Alt+F4 among them).
    for (int left = 100; left > 0; --left) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->hide();
        if (popup == FPopupMenu) // Qt may still be in its events
            std::exchange(FPopupMenu, nullptr)->deleteLater();
    }
    if (QMenu* old = std::exchange(FPopupMenu, nullptr)) {
        if (old->isVisible()) {
            // It may be in the middle of closing: Qt deletes it once its own
            // events are done.
            old->hide();
            old->deleteLater();
        } else {
            delete old;
        }
    }
    if (FElement->GetCommandName(0).empty())
        return;
    FPopupMenu = new QMenu(this);
    for (int i = 0; i <= MaxCommandIndex; ++i) {
        const std::string command = FElement->GetCommandName(i);
        if (command.empty())
            break;
        QAction* entry = FPopupMenu->addAction(QString::fromStdString(command));
        entry->setData(i);
        // The command runs once the menu has closed, as its own event.
        connect(
            entry, &QAction::triggered, this,
            [this, chosen = QPointer<QAction>(entry)] {
                if (chosen)
                    Guarded([&] { CommandClick(chosen); });
            },
            Qt::QueuedConnection);
    }
    FPopupMenu->popup(mapToGlobal(QPoint(x, y)));
    // With a screen reader the menu opens on its first entry, so that the
    // reader says a menu has opened and what is in it; Down goes on to the
    // next entry as ever. Only then: seen highlighted, the first entry looks
    // chosen to a mouse user.
    if (ScreenReaderRunning())
        FPopupMenu->setActiveAction(FPopupMenu->actions().value(0));
}

void RvComponent::CommandClick(QAction* sender) {
    FElement->ExecuteCommand(sender->data().toInt());
    Select();
}

void RvComponent::ComponentMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    Select();
    if (button == Qt::LeftButton) {
        DragComponent = this;
        DragX = x;
        DragY = y;
    } else if (button == Qt::RightButton) {
        ShowCommandMenu(x, y);
    }
}

void RvComponent::ComponentMouseMove(Qt::KeyboardModifiers, int x, int y) {
    RvComponent* dragged = DragComponent;
    if (!dragged)
        return;
    // Left is set before Top is computed, so a failure there leaves Left moved.
    dragged->move(CheckedAdd(CheckedSub(dragged->x(), DragX), x), dragged->y());
    dragged->move(dragged->x(), CheckedAdd(CheckedSub(dragged->y(), DragY), y));
}

void RvComponent::ComponentMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    DragComponent = nullptr;
}

void RvComponent::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    RunPointerHandler(
        [&] { emit OnMouseDown(event->button(), event->modifiers(), at.x(), at.y()); });
}

void RvComponent::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    RunPointerHandler([&] { emit OnMouseMove(event->modifiers(), at.x(), at.y()); });
}

void RvComponent::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    RunPointerHandler([&] { emit OnMouseUp(event->button(), event->modifiers(), at.x(), at.y()); });
}

void RvComponent::focusInEvent(QFocusEvent*) {}

void RvComponent::focusOutEvent(QFocusEvent*) {}
