#include "toolkit/Accessible.h"

#include "toolkit/Application.h"
#include "toolkit/AtSpi.h"
#include "toolkit/Form.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"
#include "toolkit/SpeedBtn.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusFrame>
#include <QHash>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Where SetAccessibleRole keeps the role; a dynamic property, so that any
// widget can carry one.
constexpr char RoleProperty[] = "ombrelAccessibleRole";

// A marker AddAccessibleMarker gave a widget, and its interface once asked
// for.
struct TMarkerEntry {
    QAccessible::Role role;
    TMarkerOrder order;
    std::function<std::optional<QString>()> name;
    std::function<QRect()> place;
    QAccessible::Id id = 0;
};

// What AddAccessibleAction and AddAccessibleMarker gave a widget; a child
// object, so it goes with the widget.
class TAccessibleExtras : public QObject {
public:
    using QObject::QObject;
    ~TAccessibleExtras() override {
        for (const TMarkerEntry& marker : Markers)
            if (marker.id)
                QAccessible::deleteAccessibleInterface(marker.id);
    }
    std::vector<std::pair<QString, std::function<void()>>> Actions;
    std::vector<TMarkerEntry> Markers;
};

TAccessibleExtras* ExtrasOf(const QWidget* widget) {
    // Not findChild: without a meta-object of its own it would take any child.
    for (QObject* child : widget->children())
        if (auto* extras = dynamic_cast<TAccessibleExtras*>(child))
            return extras;
    return nullptr;
}

TAccessibleExtras* MakeExtras(QWidget* widget) {
    TAccessibleExtras* extras = ExtrasOf(widget);
    return extras ? extras : new TAccessibleExtras(widget);
}

// An object for assistive tools that is no widget but part of one, its
// owner, and has no children: a tab of a tab bar, a marker.
template <class Owner> class TAccessiblePart : public QAccessibleInterface {
public:
    explicit TAccessiblePart(Owner* owner) : FOwner(owner) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const QAccessibleInterface* owner = parent();
        return owner ? owner->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return FOwner ? QAccessible::queryAccessibleInterface(FOwner.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<Owner> FOwner;
};

// A marker AddAccessibleMarker gives a widget: no widget of its own, so
// nothing is drawn for it and a click there reaches the widget.
class TAccessibleMarker : public TAccessiblePart<QWidget> {
public:
    TAccessibleMarker(QWidget* owner, std::size_t index) : TAccessiblePart(owner), FIndex(index) {}

    bool isValid() const override {
        const TMarkerEntry* marker = Entry();
        return marker && marker->name().has_value();
    }

    QString text(QAccessible::Text t) const override {
        const TMarkerEntry* marker = Entry();
        return marker && t == QAccessible::Name ? marker->name().value_or(QString()) : QString();
    }

    QRect rect() const override {
        const TMarkerEntry* marker = Entry();
        if (!marker || !FOwner->isVisible())
            return {};
        const QRect place = marker->place();
        return QRect(FOwner->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override {
        const TMarkerEntry* marker = Entry();
        return marker ? marker->role : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QAccessibleInterface* owner = parent();
        if (!owner || !isValid()) {
            state.invisible = true;
            return state;
        }
        const QAccessible::State outer = owner->state();
        state.invisible = outer.invisible;
        // A place scrolled out of the owner is not seen either.
        state.offscreen = outer.offscreen || !Entry()->place().intersects(FOwner->rect());
        return state;
    }

private:
    const TMarkerEntry* Entry() const {
        const TAccessibleExtras* extras = FOwner ? ExtrasOf(FOwner) : nullptr;
        return extras && FIndex < extras->Markers.size() ? &extras->Markers[FIndex] : nullptr;
    }

    std::size_t FIndex;
};

// The widget's markers of that order that are present now.
std::vector<QAccessibleInterface*> MarkersOf(QWidget* widget, TMarkerOrder order) {
    std::vector<QAccessibleInterface*> present;
    TAccessibleExtras* extras = ExtrasOf(widget);
    if (!extras)
        return present;
    for (std::size_t i = 0; i < extras->Markers.size(); ++i) {
        TMarkerEntry& marker = extras->Markers[i];
        if (marker.order != order || !marker.name())
            continue;
        if (!marker.id)
            marker.id = QAccessible::registerAccessibleInterface(new TAccessibleMarker(widget, i));
        present.push_back(QAccessible::accessibleInterface(marker.id));
    }
    return present;
}

// The child widgets an assistive tool is shown, as Qt's widget interface
// lists them: no windows, focus frames, menus, rubber bands or a spin box's
// inner editor.
QWidgetList ChildWidgets(const QWidget* widget) {
    QWidgetList widgets;
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || qobject_cast<QFocusFrame*>(child) ||
            qobject_cast<QMenu*>(child))
            continue;
        const QString name = child->objectName();
        if (name != QLatin1String("qt_rubberband") && name != QLatin1String("qt_spinbox_lineedit"))
            widgets.append(child);
    }
    return widgets;
}

// Runs what a tool asked for once the tool has its answer.
void RunLater(QWidget* widget, std::function<void()> run) {
    QMetaObject::invokeMethod(
        widget,
        [alive = QPointer<QWidget>(widget), run = std::move(run)] {
            if (alive)
                Guarded(run);
        },
        Qt::QueuedConnection);
}

// True when no part of the widget lies inside its parent's rectangle, or
// that part inside the grandparent's, and so on up to the window: scrolled
// out of the part of a scroll area shown, say. Qt calls such a widget shown.
bool IsOutsideAncestors(const QWidget* widget) {
    QRect area = widget->rect();
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        area = area.translated(w->pos()) & w->parentWidget()->rect();
        if (area.isEmpty())
            return true;
    }
    return false;
}

bool CoversAll(const QWidget* above, const QRect& area) {
    return above->isVisible() && !above->isWindow() && above->geometry().contains(area);
}

// Qt's widget interface, with what our controls need on top: a control that
// a sibling covers is not showing, the object at a point is the one on top,
// and actions given with AddAccessibleAction.
class TAccessibleControl : public QAccessibleWidget {
public:
    TAccessibleControl(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (!state.invisible && (IsOutsideAncestors(widget()) || IsCoveredBySibling(widget()) ||
                                 widget()->window()->isMinimized()))
            state.offscreen = true;
        return state;
    }

    // Qt asks the children from the bottom of the stack up and takes the first
    // that contains the point, however covered or hidden; the user sees the
    // topmost shown one there. A marker is not seen at all.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QWidgetList widgets = ChildWidgets(widget());
        for (qsizetype i = widgets.size() - 1; i >= 0; --i) {
            QAccessibleInterface* candidate = QAccessible::queryAccessibleInterface(widgets.at(i));
            if (!candidate || !candidate->isValid())
                continue;
            const QAccessible::State state = candidate->state();
            if (state.invisible || state.offscreen)
                continue;
            if (candidate->rect().contains(x, y))
                return candidate;
        }
        return nullptr;
    }

    // Markers the widget was given come before or after its widgets.
    int childCount() const override {
        return int(MarkersOf(widget(), TMarkerOrder::First).size() + ChildWidgets(widget()).size() +
                   MarkersOf(widget(), TMarkerOrder::Last).size());
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0)
            return nullptr;
        const std::vector<QAccessibleInterface*> first = MarkersOf(widget(), TMarkerOrder::First);
        if (index < int(first.size()))
            return first[index];
        index -= int(first.size());
        const QWidgetList widgets = ChildWidgets(widget());
        if (index < widgets.size())
            return QAccessible::queryAccessibleInterface(widgets.at(index));
        const std::vector<QAccessibleInterface*> last = MarkersOf(widget(), TMarkerOrder::Last);
        index -= int(widgets.size());
        return index < int(last.size()) ? last[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        const std::vector<QAccessibleInterface*> children = Children();
        const auto at = std::find(children.begin(), children.end(), child);
        return at == children.end() ? -1 : int(at - children.begin());
    }
    // Every child at once, in the order child() gives them: asked one by one,
    // each answer would list the widget's children anew.
    virtual std::vector<QAccessibleInterface*> Children() const {
        std::vector<QAccessibleInterface*> children = MarkersOf(widget(), TMarkerOrder::First);
        for (QWidget* child : ChildWidgets(widget()))
            if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(child))
                children.push_back(found);
        for (QAccessibleInterface* marker : MarkersOf(widget(), TMarkerOrder::Last))
            children.push_back(marker);
        return children;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (const TAccessibleExtras* own = ExtrasOf(widget()))
            for (const auto& action : own->Actions)
                names << action.first;
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (const TAccessibleExtras* own = ExtrasOf(widget()))
            for (const auto& action : own->Actions)
                if (action.first == actionName) {
                    if (widget()->isEnabled())
                        RunLater(widget(), action.second);
                    return;
                }
        QAccessibleWidget::doAction(actionName);
    }
};

// Qt's button interface takes the button's text for its name and knows
// nothing of Down; a speed button has no text, and Down is its checked state.
class TAccessibleSpeedButton : public TAccessibleControl {
public:
    explicit TAccessibleSpeedButton(TSpeedButton* button)
        : TAccessibleControl(button, QAccessible::Button) {}

    TSpeedButton* Button() const { return static_cast<TSpeedButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = Button()->accessibleName();
            return name.isEmpty() ? Button()->Hint() : name;
        }
        // Not the tooltip, as Qt would: that is the hint, already the name.
        if (t == QAccessible::Description)
            return Button()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = TAccessibleControl::state();
        // Only a button with a group can stay down: that one is a toggle.
        if (Button()->GroupIndex() != 0) {
            state.checkable = true;
            state.checked = Button()->Down();
        }
        return state;
    }

    QStringList actionNames() const override {
        return QStringList(pressAction()) + TAccessibleControl::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName != pressAction()) {
            TAccessibleControl::doAction(actionName);
            return;
        }
        if (!Button()->isEnabled())
            return;
        // Later, from the event loop: the click handler may open a message
        // box, and the tool asking must not wait for it to close.
        RunLater(Button(), [button = Button()] { button->PerformClick(); });
    }
};

// One tab of a page control's tab list: selected while its sheet is shown;
// pressing it shows that sheet, as a click on the tab does.
class TAccessibleTab : public TAccessiblePart<QTabBar>, public QAccessibleActionInterface {
public:
    TAccessibleTab(QTabBar* bar, int index) : TAccessiblePart(bar), FIndex(index) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    bool isValid() const override { return FOwner && FIndex < FOwner->count(); }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return FOwner->accessibleTabName(FIndex).isEmpty()
                       ? QString(FOwner->tabText(FIndex)).remove(QLatin1Char('&'))
                       : FOwner->accessibleTabName(FIndex);
        if (t == QAccessible::Description)
            return FOwner->tabToolTip(FIndex);
        return {};
    }

    QRect rect() const override {
        if (!isValid() || !FOwner->isVisible() || !FOwner->isTabVisible(FIndex))
            return {};
        const QRect tab = FOwner->tabRect(FIndex);
        return QRect(FOwner->mapToGlobal(tab.topLeft()), tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QAccessibleInterface* list = parent();
        const QAccessible::State outer = list ? list->state() : QAccessible::State();
        state.invisible = outer.invisible || !FOwner->isTabVisible(FIndex);
        state.offscreen = outer.offscreen || !FOwner->rect().intersects(FOwner->tabRect(FIndex));
        state.disabled = !FOwner->isTabEnabled(FIndex);
        state.selectable = true;
        state.selected = FOwner->currentIndex() == FIndex;
        state.focusable = FOwner->focusPolicy() != Qt::NoFocus;
        state.focused = state.selected && FOwner->hasFocus();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && isValid() && FOwner->isTabEnabled(FIndex))
            FOwner->setCurrentIndex(FIndex);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QTabBar* Bar() const { return FOwner; }
    int Index() const { return FIndex; }

private:
    int FIndex;
};

// A page control's tab list. Qt's own one lists the tab bar's two scroll
// buttons after the tabs, hidden or not, so a screen reader counts "2 of 4"
// for the second of two tabs; here the tabs are the only children.
class TAccessibleTabList : public TAccessibleControl {
public:
    explicit TAccessibleTabList(QTabBar* bar) : TAccessibleControl(bar, QAccessible::PageTabList) {}
    ~TAccessibleTabList() override {
        for (QAccessible::Id id : std::as_const(FTabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }

    int childCount() const override { return Bar()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto found = FTabs.constFind(index); found != FTabs.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* tab = new TAccessibleTab(Bar(), index);
        FTabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    std::vector<QAccessibleInterface*> Children() const override {
        std::vector<QAccessibleInterface*> tabs;
        for (int i = 0; i < childCount(); ++i)
            tabs.push_back(child(i));
        return tabs;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = FTabs.constBegin(); it != FTabs.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* tab = child(i); tab && tab->rect().contains(x, y))
                return tab;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
    }
    // Named after the tab shown, as Qt's own tab list is.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Bar()->currentIndex() >= 0)
            if (QAccessibleInterface* current = child(Bar()->currentIndex()))
                return current->text(QAccessible::Name);
        return TAccessibleControl::text(t);
    }

private:
    mutable QHash<int, QAccessible::Id> FTabs;
};

// Qt leaves the windows that pop up out of the application's children: a
// screen reader then takes a shown menu for the leftover of a closed window
// and says nothing of it. The menus shown come after the windows here.
class TAccessibleApplication : public QAccessibleApplication {
public:
    int childCount() const override {
        return QAccessibleApplication::childCount() + int(Menus().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QWidget*> menus = Menus();
        return index - windows < menus.size()
                   ? QAccessible::queryAccessibleInterface(menus.at(index - windows))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int window = QAccessibleApplication::indexOfChild(child);
        if (window >= 0 || !child)
            return window;
        const qsizetype menu = Menus().indexOf(qobject_cast<QWidget*>(child->object()));
        return menu < 0 ? -1 : QAccessibleApplication::childCount() + int(menu);
    }

private:
    static QList<QWidget*> Menus() {
        QList<QWidget*> menus;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(window) && window->isVisible())
                menus.append(window);
        return menus;
    }
};

// A window minimised keeps its name, where Qt takes the icon text (none),
// and it is not showing, nor anywhere on the screen, until it is restored.
class TAccessibleForm : public QAccessibleWidget {
public:
    explicit TAccessibleForm(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->isMinimized() &&
            widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.offscreen = state.offscreen || widget()->isMinimized();
        return state;
    }
    QRect rect() const override {
        return widget()->isMinimized() ? QRect() : QAccessibleWidget::rect();
    }
};

QAccessibleInterface* ToolkitInterface(const QString&, QObject* object) {
    if (object && object == QCoreApplication::instance())
        return new TAccessibleApplication;
    if (auto* form = qobject_cast<TForm*>(object); form && form->isWindow())
        return new TAccessibleForm(form);
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* button = qobject_cast<TSpeedButton*>(object))
        return new TAccessibleSpeedButton(button);
    if (auto* bar = qobject_cast<QTabBar*>(object);
        bar && qobject_cast<TPageControl*>(bar->parent()))
        return new TAccessibleTabList(bar);
    const QVariant role = object->property(RoleProperty);
    if (role.isValid())
        return new TAccessibleControl(widget, static_cast<QAccessible::Role>(role.toInt()));
    // Containers whose children may overlap. A panel is a panel: Qt calls a
    // frame a frame, the role of a top-level window, and screen readers then
    // take the panel for the window its controls are in.
    if (qobject_cast<TPanel*>(object))
        return new TAccessibleControl(widget, QAccessible::Pane);
    if (qobject_cast<TPageControl*>(object) || qobject_cast<TTabSheet*>(object))
        return new TAccessibleControl(widget, QAccessible::Client);
    // A page control's stack of sheets is mere layout: as a "layered pane"
    // screen readers would name it each time the user enters a sheet.
    if (qobject_cast<QStackedWidget*>(object) && qobject_cast<TPageControl*>(object->parent()))
        return new TAccessibleControl(widget, QAccessible::Client);
    return nullptr;
}

} // namespace

void InstallAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(ToolkitInterface);
        InstallAtSpiFront();
        return true;
    }();
    (void)installed;
}

std::vector<QAccessibleInterface*> AccessibleChildren(QAccessibleInterface* object) {
    if (const auto* control = dynamic_cast<const TAccessibleControl*>(object))
        return control->Children();
    std::vector<QAccessibleInterface*> children;
    const int count = object->childCount();
    for (int i = 0; i < count; ++i)
        if (QAccessibleInterface* child = object->child(i))
            children.push_back(child);
    return children;
}

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
    widget->setProperty(RoleProperty, static_cast<int>(role));
}

void AddAccessibleAction(QWidget* widget, const QString& name, std::function<void()> run) {
    MakeExtras(widget)->Actions.emplace_back(name, std::move(run));
}

void AddAccessibleMarker(QWidget* widget, QAccessible::Role role, TMarkerOrder order,
                         std::function<std::optional<QString>()> name,
                         std::function<QRect()> place) {
    MakeExtras(widget)->Markers.push_back({role, order, std::move(name), std::move(place)});
}
bool IsCoveredBySibling(const QWidget* widget) {
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        // Only the part inside the parent can be seen at all.
        const QRect area = w->geometry() & parent->rect();
        if (area.isEmpty())
            continue;
        // Children are stacked in the order of the parent's list, last on top.
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i)
            if (auto* above = qobject_cast<const QWidget*>(siblings.at(i));
                above && CoversAll(above, area))
                return true;
    }
    return false;
}
