#pragma once
// Which calls of assistive tools reach Qt's AT-SPI bridge. Any program on the
// accessibility bus may call any member with any arguments, and the bridge
// trusts them: a cell or child that is not there crashes it, a text offset at
// the end sends it round in circles, an insertion far past the end fills
// gigabytes. So every call is checked here first, against a table of what
// the bridge serves: its arguments' types, and each index, offset or value
// against the object as it is at the moment the call is answered.

#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

class QAccessibleInterface;

// The answer to call, on object (null when the call's path names none), that
// the toolkit gives instead of the bridge: an error for a member the bridge
// does not serve, arguments of other types, or an index or offset out of
// range; the empty answer AT-SPI gives for a child that is not there; false
// for an edit the user could not make with the keyboard now; and the answer
// itself where the bridge gives a wrong one or none. Nothing when the bridge
// may answer. Calls to interfaces other than AT-SPI's and the properties'
// always go on to the bridge.
std::optional<QDBusMessage> AnswerBeforeBridge(QAccessibleInterface* object,
                                               const QDBusMessage& call,
                                               const QDBusConnection& connection);
