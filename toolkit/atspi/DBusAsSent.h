#pragma once
// The string arguments of a D-Bus call exactly as the caller sent them. Qt
// decodes a received string with QString::fromUtf8, which drops a leading
// U+FEFF (taking it for a byte order mark), so the arguments a QDBusMessage
// gives lack it; the bytes the message arrived with still hold it.

#include <QDBusMessage>
#include <QString>

// Argument index of message, a string, as sent. For a message made in this
// process, or an argument that is no string, the argument as Qt gives it;
// so too for every message where ReceivedStringsAreKnown() is false.
QString StringArgumentAsSent(const QDBusMessage& message, int index);

// Whether this Qt keeps a received message's bytes: Qt 6.4 does, Qt 6.8 no
// longer, and there a received string that started with U+FEFF has lost it.
bool ReceivedStringsAreKnown();
