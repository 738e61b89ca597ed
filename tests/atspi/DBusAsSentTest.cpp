// A D-Bus call's string arguments exactly as the caller sent them, a leading
// U+FEFF included, whether the call came over a connection or was made in
// this process.

#include "toolkit/atspi/DBusAsSent.h"

#include <QDBusConnection>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString Mark(QChar(0xFEFF));

// Keeps every argument of each call it gets, strings as sent.
class TReceiver : public QDBusVirtualObject {
public:
    QStringList got;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        for (int i = 0; i < message.arguments().size(); ++i)
            got << StringArgumentAsSent(message, i);
        return connection.send(message.createReply());
    }
};

TEST(DBusAsSentTest, StringsAreTakenAsSent) {
    // Each argument and what is taken of it: strings as sent, other
    // arguments (which shift the strings' places) as Qt gives them.
    const struct {
        QVariant arg;
        QString sent;
    } cases[] = {{Mark + "abc", Mark + "abc"},
                 {42, "42"},
                 {Mark + Mark, Mark + Mark},
                 {QStringLiteral("a\uFEFFb"), QStringLiteral("a\uFEFFb")},
                 {QString(), QString()},
                 {-1, "-1"},
                 {QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")},
                 {Mark, Mark}};
    QVariantList args;
    QStringList sent;
    for (const auto& c : cases) {
        args << c.arg;
        sent << c.sent;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(QString(), QStringLiteral("/o"),
                                                       QStringLiteral("t.T"), QStringLiteral("M"));
    call.setArguments(args);

    // Made here, never sent: the arguments as set.
    for (int i = 0; i < args.size(); ++i)
        EXPECT_EQ(StringArgumentAsSent(call, i), sent.at(i)) << i;
    EXPECT_EQ(StringArgumentAsSent(call, int(args.size())), QString());
    EXPECT_EQ(StringArgumentAsSent(call, -1), QString());

    // Over a connection between two peers, as any program's call comes.
    if (!ReceivedStringsAreKnown())
        GTEST_SKIP() << "this Qt keeps no received message: a leading U+FEFF is lost";
    QDBusServer server(QStringLiteral("unix:tmpdir=/tmp"));
    std::unique_ptr<QDBusConnection> callee;
    QObject::connect(&server, &QDBusServer::newConnection,
                     [&](const QDBusConnection& peer) { callee.reset(new QDBusConnection(peer)); });
    const QString name = QStringLiteral("dbus-as-sent");
    QDBusConnection caller = QDBusConnection::connectToPeer(server.address(), name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return callee != nullptr; }));
    TReceiver receiver;
    ASSERT_TRUE(callee->registerVirtualObject(QStringLiteral("/o"), &receiver));
    const QDBusMessage answer = caller.call(call, QDBus::BlockWithGui, 3000);
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    EXPECT_EQ(receiver.got, sent);
    callee->unregisterObject(QStringLiteral("/o"));
    callee.reset();
    QDBusConnection::disconnectFromPeer(name);
}

} // namespace
