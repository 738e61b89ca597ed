#include "toolkit/atspi/DBusAsSent.h"

// Qt offers no public way to a received message's bytes. Qt 6.4 keeps the
// message libdbus received in the private part of a QDBusMessage (for its
// replies), and libdbus reads its arguments; later ones (Qt 6.8) keep only
// its serial number, and there the strings are those Qt decoded. Only the
// private header's declaration of that part is used here; a Qt whose
// QDBusMessage changes shape fails the check below when built.
#include <QtDBus/private/qdbusmessage_p.h>

#include <QStringDecoder>

#include <dbus/dbus.h>

#include <concepts>
#include <type_traits>

namespace {

// A QDBusMessage is nothing but the pointer to its private part, so the
// message's address is that pointer's.
static_assert(std::is_standard_layout_v<QDBusMessage> &&
                  sizeof(QDBusMessage) == sizeof(QDBusMessagePrivate*),
              "QDBusMessage is no longer its private part's pointer alone");

template <class Private>
concept KeepsReceived = requires(const Private* d) {
    { d->msg } -> std::convertible_to<DBusMessage*>;
};

// The message as libdbus received it; none for one made in this process, or
// where Qt keeps none.
template <class Private> DBusMessage* ReceivedBy([[maybe_unused]] const Private* d) {
    if constexpr (KeepsReceived<Private>)
        return d ? d->msg : nullptr;
    else
        return nullptr;
}

DBusMessage* Received(const QDBusMessage& message) {
    return ReceivedBy(*reinterpret_cast<QDBusMessagePrivate* const*>(&message));
}

} // namespace

bool ReceivedStringsAreKnown() {
    return KeepsReceived<QDBusMessagePrivate>;
}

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
