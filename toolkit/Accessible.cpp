#include "toolkit/Accessible.h"

#include "toolkit/Application.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"
#include "toolkit/SpeedBtn.h"

#include <QAccessibleWidget>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Where SetAccessibleRole keeps the role; a dynamic property, so that any
// widget can carry one.
constexpr char RoleProperty[] = "ombrelAccessibleRole";

// The actions AddAccessibleAction gave a widget; a child object, so they go
// with the widget.
class TAccessibleActions : public QObject {
public:
    using QObject::QObject;
    std::vector<std::pair<QString, std::function<void()>>> Actions;
};

TAccessibleActions* ActionsOf(const QWidget* widget) {
    // Not findChild: without a meta-object of its own it would take any child.
    for (QObject* child : widget->children())
        if (auto* actions = dynamic_cast<TAccessibleActions*>(child))
            return actions;
    return nullptr;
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
        if (!state.invisible && IsCoveredBySibling(widget()))
            state.offscreen = true;
        return state;
    }

    // Qt asks the children from the bottom of the stack up and takes the first
    // that contains the point, however covered or hidden; the user sees the
    // topmost shown one there.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* candidate = child(i);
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

    QStringList actionNames() const override {
        QStringList names;
        if (const TAccessibleActions* own = ActionsOf(widget()))
            for (const auto& action : own->Actions)
                names << action.first;
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (const TAccessibleActions* own = ActionsOf(widget()))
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
        RunLater(Button(), [button = Button()] {
            button->PerformClick();
            // A speed button never takes the keyboard focus; the tool that
            // pressed it is told that its user is at the button now, so that
            // it reads the button with its new state.
            QAccessibleEvent focus(button, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        });
    }
};

// One tab of a page control's tab list: selected while its sheet is shown;
// pressing it shows that sheet, as a click on the tab does.
class TAccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TAccessibleTab(QTabBar* bar, int index) : FBar(bar), FIndex(index) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    bool isValid() const override { return FBar && FIndex < FBar->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const QAccessibleInterface* list = parent();
        return list ? list->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return FBar ? QAccessible::queryAccessibleInterface(FBar.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return FBar->accessibleTabName(FIndex).isEmpty()
                       ? QString(FBar->tabText(FIndex)).remove(QLatin1Char('&'))
                       : FBar->accessibleTabName(FIndex);
        if (t == QAccessible::Description)
            return FBar->tabToolTip(FIndex);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid() || !FBar->isVisible() || !FBar->isTabVisible(FIndex))
            return {};
        const QRect tab = FBar->tabRect(FIndex);
        return QRect(FBar->mapToGlobal(tab.topLeft()), tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QAccessibleInterface* list = parent();
        const QAccessible::State outer = list ? list->state() : QAccessible::State();
        state.invisible = outer.invisible || !FBar->isTabVisible(FIndex);
        state.offscreen = outer.offscreen || !FBar->rect().intersects(FBar->tabRect(FIndex));
        state.disabled = !FBar->isTabEnabled(FIndex);
        state.selectable = true;
        state.selected = FBar->currentIndex() == FIndex;
        state.focusable = FBar->focusPolicy() != Qt::NoFocus;
        state.focused = state.selected && FBar->hasFocus();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && isValid() && FBar->isTabEnabled(FIndex))
            FBar->setCurrentIndex(FIndex);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QTabBar* Bar() const { return FBar; }
    int Index() const { return FIndex; }

private:
    QPointer<QTabBar> FBar;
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

QAccessibleInterface* ToolkitInterface(const QString&, QObject* object) {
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
    if (qobject_cast<QStackedWidget*>(object) && qobject_cast<TPageControl*>(object->parent()))
        return new TAccessibleControl(widget, QAccessible::LayeredPane);
    return nullptr;
}

// Stands in front of Qt's AT-SPI bridge on D-Bus and answers the two
// questions the bridge gets wrong; everything else goes on to it unchanged.
// AT-SPI knows toggle buttons, a role the bridge never gives: it calls a
// checkable button a push button, and screen readers then keep its pressed
// state to themselves. And the text runs of plain text fields (below).
class TAtSpiFront : public QDBusVirtualObject {
public:
    explicit TAtSpiFront(QDBusVirtualObject* bridge) : FBridge(bridge) {}

    QString introspect(const QString& path) const override {
        return FBridge ? FBridge->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (!FBridge)
            return false;
        if (message.interface() == QLatin1String("org.a11y.atspi.Accessible") &&
            IsToggleButton(message.path())) {
            const QString member = message.member();
            if (member == QLatin1String("GetRole"))
                return connection.send(message.createReply(uint(ToggleButtonRole)));
            if (member == QLatin1String("GetRoleName") ||
                member == QLatin1String("GetLocalizedRoleName"))
                return connection.send(message.createReply(QStringLiteral("toggle button")));
        }
        if (message.interface() == QLatin1String("org.a11y.atspi.Text") &&
            (message.member() == QLatin1String("GetAttributeRun") ||
             message.member() == QLatin1String("GetAttributes")))
            if (AnswerPlainRun(message, connection))
                return true;
        return FBridge->handleMessage(message, connection);
    }

    // Qt's line edit gives every offset a run of its own that ends where it
    // begins. A screen reader that reads a line run by run then loses the
    // last character: "4" for "42". A text without attributes is one run.
    static bool AnswerPlainRun(const QDBusMessage& message, const QDBusConnection& connection) {
        QAccessibleInterface* found = InterfaceAt(message.path());
        QAccessibleTextInterface* text = found ? found->textInterface() : nullptr;
        if (!text || message.arguments().isEmpty())
            return false;
        const int offset = message.arguments().at(0).toInt();
        int start = 0;
        int end = 0;
        if (!text->attributes(offset, &start, &end).isEmpty() || end > start)
            return false;
        QDBusMessage reply = message.createReply();
        reply << QVariant::fromValue(QMap<QString, QString>()) << 0 << text->characterCount();
        return connection.send(reply);
    }

    // The bridge's object paths end in the interface's id.
    static QAccessibleInterface* InterfaceAt(const QString& path) {
        bool number = false;
        const QAccessible::Id id = path.section(QLatin1Char('/'), -1).toUInt(&number);
        QAccessibleInterface* found = number ? QAccessible::accessibleInterface(id) : nullptr;
        return found && found->isValid() ? found : nullptr;
    }

    static bool IsToggleButton(const QString& path) {
        const QAccessibleInterface* found = InterfaceAt(path);
        return found && found->role() == QAccessible::Button && found->state().checkable;
    }

    static constexpr uint ToggleButtonRole = 62; // ATSPI_ROLE_TOGGLE_BUTTON

private:
    QPointer<QDBusVirtualObject> FBridge;
};

// Where Qt's bridge serves the accessible objects, on its own connection to
// the accessibility bus.
constexpr char AtSpiConnection[] = "a11y";
constexpr char AtSpiObjects[] = "/org/a11y/atspi/accessible";

// The bridge registers its object once it has reached the accessibility bus,
// right after it turned accessibility on; so look shortly after that, a few
// times.
void StandInFrontOfBridge(int triesLeft) {
    QDBusConnection bus(QString::fromLatin1(AtSpiConnection));
    QObject* registered =
        bus.isConnected() ? bus.objectRegisteredAt(QString::fromLatin1(AtSpiObjects)) : nullptr;
    if (auto* bridge = qobject_cast<QDBusVirtualObject*>(registered)) {
        if (dynamic_cast<TAtSpiFront*>(bridge))
            return;
        bus.unregisterObject(QString::fromLatin1(AtSpiObjects), QDBusConnection::UnregisterNode);
        auto* roles = new TAtSpiFront(bridge);
        roles->setParent(bridge);
        if (!bus.registerVirtualObject(QString::fromLatin1(AtSpiObjects), roles,
                                       QDBusConnection::SubPath)) {
            delete roles;
            bus.registerVirtualObject(QString::fromLatin1(AtSpiObjects), bridge,
                                      QDBusConnection::SubPath);
        }
        return;
    }
    if (triesLeft > 0 && QAccessible::isActive())
        QTimer::singleShot(100, [triesLeft] { StandInFrontOfBridge(triesLeft - 1); });
}

class TBridgeWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            QTimer::singleShot(0, [] { StandInFrontOfBridge(50); });
    }
};

} // namespace

void InstallAccessibleFactory() {
    static const bool installed = [] {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QAccessible::installFactory(ToolkitInterface);
        static TBridgeWatch watch;
        QAccessible::installActivationObserver(&watch);
        if (QAccessible::isActive())
            watch.accessibilityActiveChanged(true);
        return true;
    }();
    (void)installed;
}

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
    widget->setProperty(RoleProperty, static_cast<int>(role));
}

void AddAccessibleAction(QWidget* widget, const QString& name, std::function<void()> run) {
    TAccessibleActions* own = ActionsOf(widget);
    if (!own)
        own = new TAccessibleActions(widget);
    own->Actions.emplace_back(name, std::move(run));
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
