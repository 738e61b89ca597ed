// The accessible interfaces of the toolkit's own controls, and the factory
// that gives Qt them.

#include "toolkit/Form.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"
#include "toolkit/SpeedBtn.h"
#include "toolkit/accessible/Accessible.h"
#include "toolkit/accessible/AccessibleControl.h"
#include "toolkit/describe/Describe.h"

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include <optional>
#include <vector>

namespace {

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
    if (const std::optional<QAccessible::Role> role = DescribedRole(object))
        return new TAccessibleControl(widget, *role);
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
        return true;
    }();
    (void)installed;
}
