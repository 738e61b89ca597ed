#pragma once
// The editor as an assistive tool on the accessibility bus reaches it, for
// the tests of the calls any program there may make: each call sent as a
// D-Bus message through the toolkit's layer in front of Qt's bridge, with
// a time limit. Qt's bridge is not on the offscreen platform; a stand-in
// answers whatever reaches it.

#include "app/Startup.h"
#include "support/EditorDriver.h"
#include "support/GuiTest.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

constexpr char Objects[] = "/org/a11y/atspi/accessible";
// Long enough for a slow machine under AddressSanitizer; a call the layer
// let through to a frozen bridge would never be answered.
constexpr int TimeLimitMs = 3000;
// What Qt's bridge from 6.7 on, and before it, makes of a call.
constexpr const char* Since67(const char* from67, const char* before) {
    return QT_VERSION >= QT_VERSION_CHECK(6, 7, 0) ? from67 : before;
}

const QString ReachedBridge = QStringLiteral("reached the bridge");

// Stands where Qt's bridge would: answers every call that reaches it alike.
class TStandInBridge : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        return connection.send(message.createReply(ReachedBridge));
    }
};

inline QString PathOf(QAccessibleInterface* object) {
    return QString::fromLatin1(Objects) + u'/' + QString::number(QAccessible::uniqueId(object));
}

inline QString PathOf(QObject* object) {
    if (object == qApp)
        return QString::fromLatin1(Objects) + QStringLiteral("/root");
    return PathOf(QAccessible::queryAccessibleInterface(object));
}

// An answer as a line: the error's last name part, or the values.
inline std::string Describe(const QDBusMessage& answer) {
    if (answer.type() == QDBusMessage::ErrorMessage)
        return answer.errorName().section(u'.', -1).toStdString();
    QStringList values;
    for (QVariant value : answer.arguments()) {
        if (value.metaType() == QMetaType::fromType<QDBusVariant>()) // a property: its value
            value = value.value<QDBusVariant>().variant();
        if (value.canConvert<QDBusArgument>()) { // an object: its path
            const QDBusArgument object = value.value<QDBusArgument>();
            QString service;
            QDBusObjectPath path;
            object.beginStructure();
            object >> service >> path;
            object.endStructure();
            values << path.path();
        } else if (value.typeId() == QMetaType::QString) {
            values << u'"' + value.toString() + u'"';
        } else if (value.typeId() == QMetaType::Bool) {
            values << QLatin1String(value.toBool() ? "true" : "false");
        } else {
            values << value.toString();
        }
    }
    return values.join(u' ').toStdString();
}

class AtSpiCallsTest : public ::testing::Test {
protected:
    // The editor as start-up leaves it, Add1 placed and inspected, its
    // connection to the accessibility bus a peer connection to the tool's.
    AtSpiCallsTest() : FServer(QStringLiteral("unix:tmpdir=/tmp")) {
        StartUp(*Application);
        PlaceOnDesign(QStringLiteral("Add"), {40, 40});
        QObject::connect(
            &FServer, &QDBusServer::newConnection,
            [this](const QDBusConnection& tool) { FTool.reset(new QDBusConnection(tool)); });
        QDBusConnection editor = QDBusConnection::connectToPeer(FServer.address(), Bus);
        EXPECT_TRUE(QTest::qWaitFor([this] { return FTool != nullptr; }));
        editor.registerVirtualObject(QString::fromLatin1(Objects), FBridge,
                                     QDBusConnection::SubPath);
        // As when a screen reader starts: Qt turns its bridge on, and the
        // toolkit stands in front of it.
        QAccessible::setActive(true);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return editor.objectRegisteredAt(QString::fromLatin1(Objects)) != FBridge; }));
    }
    ~AtSpiCallsTest() override {
        QAccessible::setActive(false);
        delete FBridge; // and the toolkit's layer in front of it
        FTool.reset();
        QDBusConnection::disconnectFromPeer(Bus);
        Application->DestroyForms();
        EXPECT_TRUE(FErrors.Texts().empty());
    }

    // The answer the tool gets, and whether it came within the time limit.
    std::string Call(const QString& path, const QString& interface, const QString& member,
                     const QVariantList& args) {
        QDBusMessage call = QDBusMessage::createMethodCall(QString(), path, interface, member);
        call.setArguments(args);
        QElapsedTimer clock;
        clock.start();
        const QDBusMessage answer = FTool->call(call, QDBus::BlockWithGui, TimeLimitMs);
        EXPECT_LT(clock.elapsed(), TimeLimitMs) << member.toStdString();
        return Describe(answer);
    }

    struct TCase {
        QString path;
        const char* interface; // after org.a11y.atspi.; "Properties" for
                               // org.freedesktop.DBus.Properties
        const char* member;
        QVariantList args;
        std::string expected;
    };

    void Expect(const std::vector<TCase>& cases) {
        for (const TCase& c : cases) {
            const QString interface =
                QLatin1String(c.interface) == QLatin1String("Properties")
                    ? QStringLiteral("org.freedesktop.DBus.Properties")
                    : QStringLiteral("org.a11y.atspi.") + QLatin1String(c.interface);
            QStringList args;
            for (const QVariant& arg : c.args)
                args << arg.toString();
            EXPECT_EQ(Call(c.path, interface, QLatin1String(c.member), c.args), c.expected)
                << c.interface << '.' << c.member << '(' << args.join(u',').toStdString() << ") on "
                << c.path.toStdString();
        }
    }

    // The stand-in's answer: the call went on to the bridge.
    const std::string Bridge = '"' + ReachedBridge.toStdString() + '"';
    // AT-SPI's answer for no such object.
    const std::string Null = "/org/a11y/atspi/null";

    static QVariant U(uint value) { return QVariant::fromValue(value); }
    static QVariant V(const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); }

private:
    static constexpr char Bus[] = "a11y"; // where the toolkit looks for Qt's bridge
    QDBusServer FServer;
    std::unique_ptr<QDBusConnection> FTool;
    TStandInBridge* FBridge = new TStandInBridge;
    ErrorRecorder FErrors;
};
