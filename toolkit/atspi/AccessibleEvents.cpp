#include "toolkit/atspi/AccessibleEvents.h"

#include "toolkit/accessible/Accessible.h"
#include "toolkit/describe/Describe.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The AT-SPI states a tool keeps that can change without Qt saying so.
enum TToldState : unsigned {
    Showing = 1u << 0,
    Visible = 1u << 1,
    Checked = 1u << 2,
    Selected = 1u << 3,
    Enabled = 1u << 4,
};

struct TStateName {
    TToldState bit;
    const char* name;
};

// Enabled is two AT-SPI states.
constexpr TStateName StateNames[] = {{Showing, "showing"}, {Visible, "visible"},
                                     {Checked, "checked"}, {Selected, "selected"},
                                     {Enabled, "enabled"}, {Enabled, "sensitive"}};

// As Qt's bridge maps a state on AT-SPI: showing and visible together.
unsigned StatesOf(const QAccessible::State& state) {
    unsigned bits = 0;
    if (!state.invisible && !state.offscreen)
        bits |= Showing | Visible;
    if (state.checked)
        bits |= Checked;
    if (state.selected)
        bits |= Selected;
    if (!state.disabled)
        bits |= Enabled;
    return bits;
}

// What the listening tool was last told of one object.
struct TTold {
    unsigned states = 0;
    QString name;
    QString description;
    std::vector<QAccessible::Id> children;
};

void OnAccessibilityUpdate(QAccessibleEvent* event);

class TMirror : public QObject, public TAccessibleNotices {
public:
    TMirror() {
        FTimer.setSingleShot(true);
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Sync(); });
        SetAccessibleNotices(this);
        if (ActivationNoticesHeld())
            Install();
    }

    void Listen(TAccessibleEventSink* sink) {
        FSink = sink;
        FTold.clear();
        FPendingFocus.clear();
        if (!sink) {
            FTimer.stop();
            return;
        }
        Install();
        // What exists now the tool reads afresh when it comes to it.
        FSilent = true;
        Sync();
    }

    // Held, and no modal box up: a box shown while the windows are being
    // shown (an error at start-up) is read as any other, for as long as it
    // is up.
    bool Holding() const { return ActivationNoticesHeld() && !FBox; }

    // Told only when the hold changes.
    void HoldChanged(bool hold) override {
        // From the first notice on, whenever the bridge starts to send.
        if (hold) {
            Install();
            return;
        }
        if (FSink)
            Sync();
        AnnounceActiveWindow();
    }

    // Qt's own event, on its way to the bridge. False when it is not passed
    // on: the walk tells it.
    bool Note(QAccessibleEvent* event) {
        switch (event->type()) {
        case QAccessible::Focus:
            return !Holding();
        case QAccessible::StateChanged: {
            const QAccessible::State changed =
                static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
            if (changed.active)
                return !Holding();
            // A button that goes up and down again within one click has not
            // changed: the walk tells the state it ends in, once.
            if (changed.checked)
                return !FSink;
            if (changed.disabled)
                Record(event, [](TTold& told, QAccessibleInterface* object) {
                    told.states = (told.states & ~Enabled) | (StatesOf(object->state()) & Enabled);
                });
            return true;
        }
        // The bridge tells "showing" alone, and always as shown or hidden,
        // however covered the widget is.
        case QAccessible::ObjectShow:
            Record(event, [](TTold& told, QAccessibleInterface*) { told.states |= Showing; });
            return true;
        case QAccessible::ObjectHide:
            Record(event, [](TTold& told, QAccessibleInterface*) { told.states &= ~Showing; });
            return true;
        case QAccessible::NameChanged:
            Record(event, [](TTold& told, QAccessibleInterface* object) {
                told.name = object->text(QAccessible::Name);
            });
            return true;
        case QAccessible::DescriptionChanged:
            Record(event, [](TTold& told, QAccessibleInterface* object) {
                told.description = object->text(QAccessible::Description);
            });
            return true;
        default:
            return true;
        }
    }

    void PassOn(QAccessibleEvent* event) {
        if (FFormerHandler) {
            FFormerHandler(event);
            return;
        }
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(OnAccessibilityUpdate);
    }

    void Schedule() {
        if (FSink && !FTimer.isActive())
            FTimer.start();
    }

    void UserAt(QWidget* control, int child) override {
        if (!FSink)
            return;
        FPendingFocus.push_back({control, child});
        Schedule();
    }

    // The window that is active and the control in it, as a tool that has
    // heard nothing of them would be told.
    void AnnounceActiveWindow() {
        if (Holding() || !QAccessible::isActive())
            return;
        // The bridge tells every activation the window system makes itself.
        if (QWidget* window = QApplication::activeWindow(); window && window != FToldActive) {
            QAccessible::State active;
            active.active = true;
            QAccessibleStateChangeEvent activated(window, active);
            PassOn(&activated);
        }
        if (QWidget* focus = QApplication::focusWidget()) {
            QAccessibleEvent focused(focus, QAccessible::Focus);
            PassOn(&focused);
        }
    }

    void Sync() {
        FTimer.stop();
        if (!FSink)
            return;
        QSet<QAccessible::Id> seen;
        if (QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp))
            Walk(application, seen);
        // What is gone is forgotten; what is only out of the tree for a while
        // (a marker) is still held by the tool as it was told.
        for (auto it = FTold.begin(); it != FTold.end();)
            it = QAccessible::accessibleInterface(it.key()) ? std::next(it) : FTold.erase(it);
        FSilent = false;
        const std::vector<TPendingFocus> pending = std::exchange(FPendingFocus, {});
        if (Holding())
            return;
        for (const TPendingFocus& at : pending)
            if (at.control) {
                QAccessibleEvent focus(at.control, QAccessible::Focus);
                if (at.child >= 0)
                    focus.setChild(at.child);
                PassOn(&focus);
            }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->isWidgetType()) {
            switch (event->type()) {
            case QEvent::WindowActivate:
                // The bridge tells these itself, once it is on the bus.
                if (event->spontaneous() && static_cast<QWidget*>(watched)->isWindow() &&
                    QAccessible::isActive())
                    FToldActive = static_cast<QWidget*>(watched);
                break;
            case QEvent::Show:
                if (Holding() && static_cast<QWidget*>(watched)->isModal())
                    FBox = static_cast<QWidget*>(watched);
                Schedule();
                break;
            case QEvent::Hide:
                if (watched == FBox)
                    FBox = nullptr;
                Schedule();
                break;
            case QEvent::ZOrderChange:
            case QEvent::ChildAdded:
            case QEvent::ChildRemoved:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::EnabledChange:
            case QEvent::WindowStateChange:
                // What covers what, and what is shown, may have changed.
                Schedule();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Every notice passes here on its way to the bridge, for as long as the
    // process lives.
    void Install() {
        if (FInstalled)
            return;
        FFormerHandler = QAccessible::installUpdateHandler(OnAccessibilityUpdate);
        qApp->installEventFilter(this);
        FInstalled = true;
    }

    template <class F> void Record(QAccessibleEvent* event, F&& change) {
        QAccessibleInterface* object = event->accessibleInterface();
        if (!object || !object->isValid())
            return;
        const auto found = FTold.find(QAccessible::uniqueId(object));
        if (found != FTold.end())
            change(*found, object);
    }

    void Walk(QAccessibleInterface* object, QSet<QAccessible::Id>& seen) {
        const QAccessible::Id id = QAccessible::uniqueId(object);
        if (seen.contains(id))
            return;
        seen.insert(id);
        TTold now;
        now.states = StatesOf(object->state());
        now.name = object->text(QAccessible::Name);
        now.description = object->text(QAccessible::Description);
        std::vector<QAccessibleInterface*> children = AccessibleChildren(object);
        children.erase(
            std::remove_if(children.begin(), children.end(),
                           [](QAccessibleInterface* child) { return !child->isValid(); }),
            children.end());
        for (QAccessibleInterface* child : children)
            now.children.push_back(QAccessible::uniqueId(child));
        const auto found = FTold.find(id);
        if (found == FTold.end()) {
            if (!FSilent)
                TellNew(object, now);
            FTold.insert(id, std::move(now));
        } else {
            TellDifferences(object, *found, now);
            *found = std::move(now);
        }
        for (QAccessibleInterface* child : children)
            Walk(child, seen);
    }

    // Whether the tool read it before being told of it or not, it hears
    // whether it is shown. Its name it reads when it first comes to it: told
    // of a name, a screen reader on the object says it once more.
    void TellNew(QAccessibleInterface* object, const TTold& now) {
        for (const TStateName& state : StateNames)
            if (state.bit == Showing || state.bit == Visible)
                FSink->StateChanged(object, state.name, now.states & state.bit);
    }

    void TellDifferences(QAccessibleInterface* object, const TTold& before, const TTold& now) {
        for (const TStateName& state : StateNames)
            if ((before.states ^ now.states) & state.bit)
                FSink->StateChanged(object, state.name, now.states & state.bit);
        if (before.name != now.name)
            FSink->NameChanged(object, now.name);
        if (before.description != now.description)
            FSink->DescriptionChanged(object, now.description);
        if (before.children == now.children)
            return;
        const auto has = [](const std::vector<QAccessible::Id>& ids, QAccessible::Id id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        };
        // Removals first, from the last, so that each index is still right.
        for (int i = int(before.children.size()) - 1; i >= 0; --i)
            if (!has(now.children, before.children[i]))
                FSink->ChildRemoved(object, i, before.children[i]);
        for (int i = 0; i < int(now.children.size()); ++i)
            if (!has(before.children, now.children[i]))
                if (QAccessibleInterface* child = QAccessible::accessibleInterface(now.children[i]))
                    FSink->ChildAdded(object, i, child);
    }

    TAccessibleEventSink* FSink = nullptr;
    QHash<QAccessible::Id, TTold> FTold;
    QTimer FTimer;
    struct TPendingFocus {
        QPointer<QWidget> control;
        int child;
    };
    std::vector<TPendingFocus> FPendingFocus;
    // The modal box up while the notices are held.
    QPointer<QWidget> FBox;
    // The last window whose activation the bridge has told.
    QPointer<QWidget> FToldActive;
    QAccessible::UpdateHandler FFormerHandler = nullptr;
    bool FInstalled = false;
    bool FSilent = false;
};

TMirror& Mirror() {
    static TMirror* mirror = new TMirror; // lives as long as the process
    return *mirror;
}

void OnAccessibilityUpdate(QAccessibleEvent* event) {
    TMirror& mirror = Mirror();
    // Qt 6.4 calls the handler only while accessibility is active, later
    // versions always. While it is not, the bridge tells no tool anything
    // (a Linux bridge drops the notice), so none of it counts as told.
    if (!QAccessible::isActive() || mirror.Note(event))
        mirror.PassOn(event);
    mirror.Schedule();
}

} // namespace

void ListenToAccessibleChanges(TAccessibleEventSink* sink) {
    Mirror().Listen(sink);
}

void TellAccessibleChangesNow() {
    Mirror().Sync();
}

void FollowAccessibleNotices() {
    Mirror();
}

void AnnounceActiveWindow() {
    Mirror().AnnounceActiveWindow();
}
