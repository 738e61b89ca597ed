/*
 * Keeps the flag behind ScreenReaderRunning in step with a property on the session bus. An
 * asynchronous Get brings the first value and a PropertiesChanged subscription the later ones;
 * both end in SetScreenReaderRunning, so no copy is kept here. The application object must exist
 * first, since it owns the watch and the pending calls.
 */
#include "toolkit/atspi/ScreenReader.h"

#include "toolkit/describe/Describe.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr char Service[] = "org.a11y.Bus";
constexpr char Path[] = "/org/a11y/bus";
constexpr char StatusInterface[] = "org.a11y.Status";
constexpr char Property[] = "ScreenReaderEnabled";
constexpr char PropertiesInterface[] = "org.freedesktop.DBus.Properties";

// Asks once, without waiting for the answer: nothing the user does waits on
// the session bus.
void Read(const QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(Service), QString::fromLatin1(Path),
        QString::fromLatin1(PropertiesInterface), QStringLiteral("Get"));
    get << QString::fromLatin1(StatusInterface) << QString::fromLatin1(Property);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // An error reply leaves the flag as it was.
        if (reply.isValid())
            SetScreenReaderRunning(reply.value().variant().toBool());
        w->deleteLater();
    });
}

// Hears the launcher's PropertiesChanged, as Qt's bridge does for its own
// setting.
class TStatusWatch : public QObject {
    Q_OBJECT
public:
    explicit TStatusWatch(const QDBusConnection& bus) : QObject(qApp), FBus(bus) {}

public slots:
    void Changed(const QString& interface, const QVariantMap& changed,
                 const QStringList& invalidated) {
        // The signal arrives for whichever interface of that object changed, so others are dropped
        // here.
        if (interface != QLatin1String(StatusInterface))
            return;
        // The signal carries either the new value or, under invalidated, just the property's name;
        // in the second case the value has to be fetched again.
        if (const auto found = changed.constFind(QString::fromLatin1(Property));
            found != changed.constEnd())
            SetScreenReaderRunning(found->toBool());
        else if (invalidated.contains(QString::fromLatin1(Property)))
            Read(FBus);
    }

private:
    QDBusConnection FBus;
};

} // namespace

void WatchScreenReader() {
    // The static's initialiser runs once: later calls do nothing, even when the first found no
    // bus.
    static const bool watching = [] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        // Subscribed before the first Read, so that a change arriving between the two is not
        // missed.
        bus.connect(QString::fromLatin1(Service), QString::fromLatin1(Path),
                    QString::fromLatin1(PropertiesInterface), QStringLiteral("PropertiesChanged"),
                    new TStatusWatch(bus), SLOT(Changed(QString, QVariantMap, QStringList)));
        Read(bus);
        return true;
    }();
    (void)watching;
}

#include "ScreenReader.moc"
