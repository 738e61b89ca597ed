#pragma once
// Texts as AT-SPI counts them. AT-SPI's offsets count characters (code
// points); Qt's count UTF-16 units, so that a character outside the Basic
// Multilingual Plane (an emoji) is two of them, and the bridge hands out half
// of one and splits it on an edit. The toolkit therefore answers the Text and
// EditableText members itself, in characters, once AtSpiCalls.h has checked
// their arguments against the same count.

#include <QDBusMessage>
#include <QString>

#include <optional>

class QAccessibleInterface;

// A text's characters and where each begins among its UTF-16 units. A lone
// surrogate, which no edit of ours makes, counts as a character of its own.
class TTextOffsets {
public:
    explicit TTextOffsets(QString text);
    explicit TTextOffsets(QAccessibleInterface* object); // the object's whole text

    const QString& Text() const { return FText; }
    int Count() const { return FCount; }
    // The unit where the character at offset begins; the text's size at its
    // end and past it.
    int Units(int offset) const;
    // The character in which the unit lies; Count() at the end and past it.
    int Offset(int unit) const;

private:
    QString FText;
    int FCount;
};

// The answer to a call of AT-SPI's Text or EditableText interface on object,
// whose arguments are in range (AtSpiCalls.h), as the toolkit gives it;
// nothing for the members the bridge answers right (the number of
// selections, the default attributes).
std::optional<QDBusMessage> AnswerTextCall(QAccessibleInterface* object,
                                           const QDBusMessage& message, const QString& member,
                                           const QVariantList& args);
