#include "toolkit/DBusAsSent.h"

// Qt offers no public way to a received message's bytes: the message libdbus
// received is kept in the private part of a QDBusMessage (for its replies),
// and libdbus reads its arguments. Only the private header's declaration of
// that part is used here; a Qt whose QDBusMessage changes shape fails the
// checks below when built.
#include <QtDBus/private/qdbusmessage_p.h>

#include <QStringDecoder>

#include <dbus/dbus.h>

#include <type_traits>

namespace {

// A QDBusMessage is nothing but the pointer to its private part, so the
// message's address is that pointer's.
static_assert(std::is_standard_layout_v<QDBusMessage> &&
                  sizeof(QDBusMessage) == sizeof(QDBusMessagePrivate*),
              "QDBusMessage is no longer its private part's pointer alone");
static_assert(std::is_same_v<decltype(QDBusMessagePrivate::msg), DBusMessage*>,
              "QDBusMessage no longer keeps the message libdbus received");

// The message as libdbus received it; none for one made in this process.
DBusMessage* Received(const QDBusMessage& message) {
    const QDBusMessagePrivate* d = *reinterpret_cast<QDBusMessagePrivate* const*>(&message);
    return d ? d->msg : nullptr;
}

} // namespace

QString StringArgumentAsSent(const QDBusMessage& message, int index) {
    const QVariantList decoded = message.arguments();
    if (index < 0 || index >= decoded.size() || decoded.at(index).typeId() != QMetaType::QString)
        return decoded.value(index).toString();
    DBusMessage* received = Received(message);
    DBusMessageIter argument;
    if (!received || !dbus_message_iter_init(received, &argument))
        return decoded.at(index).toString();
    for (int i = 0; i < index; ++i)
        if (!dbus_message_iter_next(&argument))
            return decoded.at(index).toString();
    if (dbus_message_iter_get_arg_type(&argument) != DBUS_TYPE_STRING)
        return decoded.at(index).toString();
    const char* bytes = nullptr;
    dbus_message_iter_get_basic(&argument, &bytes);
    // libdbus lets only valid UTF-8 without NUL through; a leading U+FEFF is
    // a character of the text here, not a mark to drop.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString sent = utf8(QByteArrayView(bytes));
    return utf8.hasError() ? decoded.at(index).toString() : sent;
}
