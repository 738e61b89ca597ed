#include "toolkit/atspi/AtSpi.h"

#include "toolkit/atspi/AccessibleEvents.h"
#include "toolkit/atspi/AtSpiCalls.h"
#include "toolkit/atspi/ScreenReader.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <QPointer>

#include <optional>

// An object on the bus as AT-SPI names one: the connection's unique name and
// the object's path.
struct TAtSpiObjectRef {
    QString service;
    QDBusObjectPath path;
};
Q_DECLARE_METATYPE(TAtSpiObjectRef)

QDBusArgument& operator<<(QDBusArgument& out, const TAtSpiObjectRef& ref) {
    out.beginStructure();
    out << ref.service << ref.path;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, TAtSpiObjectRef& ref) {
    in.beginStructure();
    in >> ref.service >> ref.path;
    in.endStructure();
    return in;
}

namespace {

// Where Qt's bridge serves the accessible objects, on its own connection to
// the accessibility bus. Both are Qt's internals; the AT-SPI check fails
// should a later Qt change them.
constexpr char AtSpiConnection[] = "a11y";
constexpr char AtSpiObjects[] = "/org/a11y/atspi/accessible";
constexpr char AtSpiRoot[] = "/org/a11y/atspi/accessible/root";
constexpr char AtSpiEventController[] = "/org/a11y/atspi/registry/deviceeventcontroller";

// The bridge's object paths end in the interface's id.
QString PathOf(QAccessible::Id id) {
    return QString::fromLatin1(AtSpiObjects) + u'/' + QString::number(id);
}

QString PathOf(QAccessibleInterface* object) {
    if (object->role() == QAccessible::Application)
        return QString::fromLatin1(AtSpiRoot);
    return PathOf(QAccessible::uniqueId(object));
}

QAccessibleInterface* InterfaceAt(const QString& path) {
    if (path == QLatin1String(AtSpiRoot))
        return QAccessible::queryAccessibleInterface(qApp);
    bool number = false;
    const QAccessible::Id id = path.section(QLatin1Char('/'), -1).toUInt(&number);
    QAccessibleInterface* found = number ? QAccessible::accessibleInterface(id) : nullptr;
    return found && found->isValid() ? found : nullptr;
}

// The AT-SPI role of an object where the bridge gives the wrong one. AT-SPI
// knows toggle buttons, a role the bridge never gives: it calls a checkable
// button a push button, and screen readers then keep its pressed state to
// themselves. A menu that pops up is a "menu" to screen readers, which say
// so as its first entry comes up; a "popup menu" they pass over in silence.
struct TAtSpiRole {
    uint role;
    const char* name;
};

std::optional<TAtSpiRole> RoleOf(const QAccessibleInterface* object) {
    if (object->role() == QAccessible::Button && object->state().checkable)
        return TAtSpiRole{62, "toggle button"}; // ATSPI_ROLE_TOGGLE_BUTTON
    if (object->role() == QAccessible::PopupMenu)
        return TAtSpiRole{33, "menu"}; // ATSPI_ROLE_MENU
    return std::nullopt;
}

// Stands in front of Qt's AT-SPI bridge on D-Bus and answers the questions
// the bridge gets wrong: roles (above); texts are counted in characters
// (AtSpiText.h); calls that would crash, hang or mislead it are answered
// before it sees them (AtSpiCalls.h); everything else goes on to it
// unchanged. Every question is answered at once, whatever the editor is
// doing: a tool that waits takes the application for dead.
// It may take the bridge's place before the bridge exists: it then finds the
// bridge where Qt keeps it once the first question comes.
class TAtSpiFront : public QDBusVirtualObject {
public:
    explicit TAtSpiFront(QDBusVirtualObject* bridge) : FBridge(bridge) {}

    QString introspect(const QString& path) const override {
        return Bridge() ? FBridge->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (!Bridge())
            return false;
        return Answer(message, connection);
    }

private:
    QDBusVirtualObject* Bridge() const {
        if (!FBridge)
            FBridge = FindBridge();
        return FBridge;
    }

    // The bridge's own object, whose registration ours took, is a child of
    // the bridge, which serves the device event controller itself.
    static QDBusVirtualObject* FindBridge() {
        QObject* bridge = QDBusConnection(QString::fromLatin1(AtSpiConnection))
                              .objectRegisteredAt(QString::fromLatin1(AtSpiEventController));
        if (!bridge)
            return nullptr;
        const QList<QDBusVirtualObject*> found =
            bridge->findChildren<QDBusVirtualObject*>(QString(), Qt::FindDirectChildrenOnly);
        return found.size() == 1 ? found.first() : nullptr;
    }

    bool Answer(const QDBusMessage& message, const QDBusConnection& connection) {
        if (const std::optional<QDBusMessage> answer =
                AnswerBeforeBridge(InterfaceAt(message.path()), message, connection)) {
            connection.send(*answer);
            return true;
        }
        if (message.interface() == QLatin1String("org.a11y.atspi.Accessible"))
            if (const QAccessibleInterface* object = InterfaceAt(message.path()))
                if (const std::optional<TAtSpiRole> role = RoleOf(object)) {
                    const QString member = message.member();
                    if (member == QLatin1String("GetRole"))
                        return connection.send(message.createReply(role->role));
                    if (member == QLatin1String("GetRoleName") ||
                        member == QLatin1String("GetLocalizedRoleName"))
                        return connection.send(
                            message.createReply(QString::fromLatin1(role->name)));
                }
        return FBridge->handleMessage(message, connection);
    }

    mutable QPointer<QDBusVirtualObject> FBridge;
};

// Tells what the bridge never reports as AT-SPI events, in the form the
// bridge sends its own: type, two numbers, a value, and the application.
class TAtSpiSignals : public TAccessibleEventSink {
public:
    explicit TAtSpiSignals(const QDBusConnection& bus) : FBus(bus) {}

    void StateChanged(QAccessibleInterface* object, const char* state, bool value) override {
        const QString path = PathOf(object);
        Send(path, "StateChanged", QString::fromLatin1(state), value ? 1 : 0, Ref(path));
    }
    void NameChanged(QAccessibleInterface* object, const QString& name) override {
        Send(PathOf(object), "PropertyChange", QStringLiteral("accessible-name"), 0, name);
    }
    void DescriptionChanged(QAccessibleInterface* object, const QString& description) override {
        Send(PathOf(object), "PropertyChange", QStringLiteral("accessible-description"), 0,
             description);
    }
    void ChildAdded(QAccessibleInterface* parent, int index, QAccessibleInterface* child) override {
        Send(PathOf(parent), "ChildrenChanged", QStringLiteral("add"), index, Ref(PathOf(child)));
    }
    void ChildRemoved(QAccessibleInterface* parent, int index, QAccessible::Id child) override {
        Send(PathOf(parent), "ChildrenChanged", QStringLiteral("remove"), index,
             Ref(PathOf(child)));
    }

private:
    QVariant Ref(const QString& path) const {
        return QVariant::fromValue(TAtSpiObjectRef{FBus.baseService(), QDBusObjectPath(path)});
    }

    void Send(const QString& path, const char* member, const QString& type, int detail,
              const QVariant& value) {
        QDBusMessage event = QDBusMessage::createSignal(
            path, QStringLiteral("org.a11y.atspi.Event.Object"), QString::fromLatin1(member));
        event << type << detail << 0 << QVariant::fromValue(QDBusVariant(value))
              << Ref(QString::fromLatin1(AtSpiRoot));
        FBus.send(event);
    }

    QDBusConnection FBus;
};

// Stands in front of the bridge for as long as the application lives.
class TFrontInstallation : public QObject {
public:
    TFrontInstallation(QDBusVirtualObject* bridge, const QDBusConnection& bus)
        : QObject(qApp), FFront(new TAtSpiFront(bridge)), FSignals(bus) {
        FFront->setParent(this);
    }
    ~TFrontInstallation() override { ListenToAccessibleChanges(nullptr); }

    TAtSpiFront* Front() const { return FFront; }
    TAtSpiSignals* Signals() { return &FSignals; }

private:
    TAtSpiFront* FFront;
    TAtSpiSignals FSignals;
};

// Qt's bridge turns accessibility on the moment its connection to the
// accessibility bus is made, and registers its object there right after:
// taking that path first, then and there, the front is there before any
// question can reach the bridge, whose own registration then fails. A tool
// that calls from the instant the connection appears on the bus gets no
// answer the front has not checked. Should accessibility have been on
// before the toolkit was set up, the front takes the bridge's place.
void StandInFrontOfBridge() {
    QDBusConnection bus(QString::fromLatin1(AtSpiConnection));
    if (!bus.isConnected())
        return;
    QObject* registered = bus.objectRegisteredAt(QString::fromLatin1(AtSpiObjects));
    if (dynamic_cast<TAtSpiFront*>(registered))
        return;
    auto* bridge = qobject_cast<QDBusVirtualObject*>(registered);
    if (registered && !bridge)
        return;
    if (bridge)
        bus.unregisterObject(QString::fromLatin1(AtSpiObjects), QDBusConnection::UnregisterNode);
    auto* installation = new TFrontInstallation(bridge, bus);
    if (!bus.registerVirtualObject(QString::fromLatin1(AtSpiObjects), installation->Front(),
                                   QDBusConnection::SubPath)) {
        delete installation;
        if (bridge)
            bus.registerVirtualObject(QString::fromLatin1(AtSpiObjects), bridge,
                                      QDBusConnection::SubPath);
        return;
    }
    ListenToAccessibleChanges(installation->Signals());
    // A tool hears of the application only now: tell it where the user is,
    // unless the windows are still being shown (then that comes after).
    // Once the event is done: until then the bridge drops what it is told.
    const auto announce = [] { AnnounceActiveWindow(); };
    QMetaObject::invokeMethod(qApp, announce, Qt::QueuedConnection);
}

class TBridgeWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (!active)
            return;
        StandInFrontOfBridge();
        WatchScreenReader();
    }
};

} // namespace

void InstallAtSpiFront() {
    static const bool installed = [] {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        qDBusRegisterMetaType<TAtSpiObjectRef>();
        FollowAccessibleNotices();
        static TBridgeWatch watch;
        QAccessible::installActivationObserver(&watch);
        if (QAccessible::isActive())
            watch.accessibilityActiveChanged(true);
        return true;
    }();
    (void)installed;
}
