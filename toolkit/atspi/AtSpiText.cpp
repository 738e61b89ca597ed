#include "toolkit/atspi/AtSpiText.h"

#include "toolkit/atspi/DBusAsSent.h"

#include <QAccessible>
#include <QClipboard>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace {

bool PairAt(const QString& text, int unit) {
    return unit + 1 < text.size() && text.at(unit).isHighSurrogate() &&
           text.at(unit + 1).isLowSurrogate();
}

} // namespace

TTextOffsets::TTextOffsets(QString text) : FText(std::move(text)), FCount(0) {
    for (int unit = 0; unit < FText.size(); unit += PairAt(FText, unit) ? 2 : 1)
        ++FCount;
}

TTextOffsets::TTextOffsets(QAccessibleInterface* object)
    : TTextOffsets(object->textInterface()->text(0, object->textInterface()->characterCount())) {}

int TTextOffsets::Units(int offset) const {
    if (FCount == FText.size())
        return std::clamp(offset, 0, int(FText.size()));
    int unit = 0;
    for (int i = 0; i < offset && unit < FText.size(); ++i)
        unit += PairAt(FText, unit) ? 2 : 1;
    return unit;
}

int TTextOffsets::Offset(int unit) const {
    if (FCount == FText.size())
        return std::clamp(unit, 0, FCount);
    int offset = 0;
    for (int at = 0; at < FText.size(); ++offset) {
        const int next = at + (PairAt(FText, at) ? 2 : 1);
        if (unit < next)
            return unit < 0 ? 0 : offset;
        at = next;
    }
    return FCount;
}

namespace {

template <class... T> QDBusMessage Reply(const QDBusMessage& call, const T&... values) {
    QDBusMessage reply = call.createReply();
    ((reply << QVariant::fromValue(values)), ...);
    return reply;
}

// The bridge gives a text's counts wrapped, as properties, also when called.
QDBusMessage Property(const QDBusMessage& call, int value) {
    return Reply(call, QDBusVariant(value));
}

// The window an object stands in, as the bridge takes it for window
// coordinates: the nearest window or dialog above it, else none.
QAccessibleInterface* WindowOf(QAccessibleInterface* object) {
    for (QAccessibleInterface* at = object; at; at = at->parent())
        if (at->role() == QAccessible::Window || at->role() == QAccessible::Dialog)
            return at;
    return nullptr;
}

// Where the coordinates of type coordType start: the screen's corner, the
// window's or the parent's.
QPoint Origin(QAccessibleInterface* object, uint coordType) {
    constexpr uint Window = 1, Parent = 2; // ATSPI_COORD_TYPE_*
    QAccessibleInterface* upper = coordType == Window   ? WindowOf(object)
                                  : coordType == Parent ? object->parent()
                                                        : nullptr;
    return upper ? upper->rect().topLeft() : QPoint();
}

// Where the units from..to of a line edit's text stand on the screen, as the
// line is laid out and scrolled, clipped to the field. The line is measured
// once, however long the range: Qt measures a range character by character,
// each time copying the text, seconds for a long value.
QRect RangeInField(QLineEdit* field, int from, int to) {
    QTextLayout layout(field->text(), field->font());
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(field->layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return {};
    // The caret's rectangle tells where the laid-out line stands in the
    // field, scrolled or not: Qt draws it 5 pixels left of the caret's x.
    const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int shift = caret.x() + 5 - qRound(line.cursorToX(field->cursorPosition()));
    const int left = qRound(line.cursorToX(from)) + shift;
    const int right = qRound(line.cursorToX(to)) + shift;
    const int first = std::clamp(std::min(left, right), 0, field->width());
    const int last = std::clamp(std::max(left, right), 0, field->width());
    const QRect inField(first, caret.y(), last - first, qCeil(line.height()));
    return QRect(field->mapToGlobal(inField.topLeft()), inField.size());
}

// The screen rectangle of the characters from..to (units), or of the place
// there when the range is empty.
QRect RangeOnScreen(QAccessibleInterface* object, int from, int to) {
    if (auto* field = qobject_cast<QLineEdit*>(object->object()))
        if (field->echoMode() == QLineEdit::Normal)
            return RangeInField(field, from, to);
    // Other texts: Qt's measure of the first and the last character.
    QAccessibleTextInterface* text = object->textInterface();
    const QRect first = text->characterRect(from);
    return to - 1 > from ? first | text->characterRect(to - 1) : first;
}

QDBusMessage Extents(const QDBusMessage& call, QAccessibleInterface* object, const QRect& screen,
                     uint coordType) {
    const QRect rect = screen.translated(-Origin(object, coordType));
    return Reply(call, rect.x(), rect.y(), rect.width(), rect.height());
}

// A text boundary as Qt names it.
QAccessible::TextBoundaryType BoundaryOf(uint boundary) {
    constexpr uint Char = 0, WordEnd = 2, SentenceEnd = 4;
    if (boundary == Char)
        return QAccessible::CharBoundary;
    if (boundary <= WordEnd)
        return QAccessible::WordBoundary;
    if (boundary <= SentenceEnd)
        return QAccessible::SentenceBoundary;
    return QAccessible::LineBoundary;
}

// The text at, before or after a character: AT-SPI's -1 is the end, -2 the
// caret. Qt's own search for the word or sentence at the very end of a text
// never ends: it looks for the item's end past the text. The item there is
// the one the text ends with, as GTK answers, which Qt's search for the item
// before that offset finds.
QDBusMessage TextAround(const QDBusMessage& call, QAccessibleInterface* object,
                        const QString& member, int asked, uint boundary) {
    QAccessibleTextInterface* text = object->textInterface();
    const TTextOffsets offsets(object);
    const int offset = asked == -1   ? offsets.Count()
                       : asked == -2 ? offsets.Offset(text->cursorPosition())
                                     : asked;
    if (offset < 0 || offset > offsets.Count())
        return Reply(call, QString(), -1, -1);
    const int unit = offsets.Units(offset);
    const QAccessible::TextBoundaryType type = BoundaryOf(boundary);
    int start = -1;
    int end = -1;
    QString found;
    if (member == QLatin1String("GetTextBeforeOffset") ||
        (offset == offsets.Count() &&
         (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary) &&
         member == QLatin1String("GetTextAtOffset")))
        found = text->textBeforeOffset(unit, type, &start, &end);
    else if (member == QLatin1String("GetTextAtOffset"))
        found = text->textAtOffset(unit, type, &start, &end);
    else
        found = text->textAfterOffset(unit, type, &start, &end);
    if (start < 0 || end < start)
        return Reply(call, QString(), -1, -1);
    return Reply(call, found, offsets.Offset(start), offsets.Offset(end));
}

// An edit: the characters from..to replaced by inserted, made exactly or
// not at all. A line edit cuts a text past its length limit, so such an edit
// is refused before it is made; any other difference is undone.
bool Replace(QAccessibleInterface* object, int from, int to, const QString& inserted) {
    const TTextOffsets offsets(object);
    const int start = offsets.Units(from);
    const int end = offsets.Units(to);
    QString wanted = offsets.Text();
    wanted.replace(start, end - start, inserted);
    if (auto* field = qobject_cast<QLineEdit*>(object->object()))
        if (wanted.size() > field->maxLength())
            return false;
    QAccessibleEditableTextInterface* edit = object->editableTextInterface();
    if (start == end)
        edit->insertText(start, inserted);
    else if (inserted.isEmpty())
        edit->deleteText(start, end);
    else
        edit->replaceText(start, end, inserted);
    if (TTextOffsets(object).Text() == wanted)
        return true;
    edit->replaceText(0, object->textInterface()->characterCount(), offsets.Text());
    return false;
}

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

} // namespace

std::optional<QDBusMessage> AnswerTextCall(QAccessibleInterface* object,
                                           const QDBusMessage& message, const QString& member,
                                           const QVariantList& args) {
    QAccessibleTextInterface* text = object->textInterface();
    const auto is = [&member](const char* name) { return member == QLatin1String(name); };
    const auto arg = [&args](int i) { return args.at(i).toInt(); };
    if (is("GetCharacterCount"))
        return Property(message, TTextOffsets(object).Count());
    if (is("GetCaretOffset"))
        return Property(message, TTextOffsets(object).Offset(text->cursorPosition()));
    if (is("GetText")) {
        const TTextOffsets offsets(object);
        const int end = arg(1) < 0 || arg(1) > offsets.Count() ? offsets.Count() : arg(1);
        if (end <= arg(0))
            return Reply(message, QString());
        const int from = offsets.Units(arg(0));
        return Reply(message, offsets.Text().mid(from, offsets.Units(end) - from));
    }
    if (is("GetCharacterAtOffset")) {
        const TTextOffsets offsets(object);
        const int unit = offsets.Units(arg(0));
        if (unit >= offsets.Text().size())
            return Reply(message, 0);
        return Reply(message, int(PairAt(offsets.Text(), unit)
                                      ? QChar::surrogateToUcs4(offsets.Text().at(unit),
                                                               offsets.Text().at(unit + 1))
                                      : offsets.Text().at(unit).unicode()));
    }
    if (is("GetTextAtOffset") || is("GetTextBeforeOffset") || is("GetTextAfterOffset"))
        return TextAround(message, object, member, arg(0), args.at(1).toUInt());
    if (is("GetCharacterExtents") || is("GetRangeExtents")) {
        const TTextOffsets offsets(object);
        const bool range = is("GetRangeExtents");
        const int from = arg(0);
        const int to = !range ? from + 1 : arg(1) == -1 ? offsets.Count() : arg(1);
        const uint coordType = args.at(range ? 2 : 1).toUInt();
        if (range && to <= from)
            return Reply(message, -1, -1, 0, 0);
        return Extents(message, object,
                       RangeOnScreen(object, offsets.Units(from), offsets.Units(to)), coordType);
    }
    if (is("GetOffsetAtPoint")) {
        const uint coordType = args.at(2).toUInt();
        constexpr uint Window = 1; // ATSPI_COORD_TYPE_WINDOW
        if (coordType == Window && !WindowOf(object))
            return Reply(message, -1);
        const QPoint screen = QPoint(arg(0), arg(1)) + Origin(object, coordType);
        const int unit = text->offsetAtPoint(screen);
        return Reply(message, unit < 0 ? -1 : TTextOffsets(object).Offset(unit));
    }
    if (is("GetSelection")) {
        int start = -1;
        int end = -1;
        text->selection(arg(0), &start, &end);
        if (start < 0)
            start = end = text->cursorPosition();
        const TTextOffsets offsets(object);
        return Reply(message, offsets.Offset(start), offsets.Offset(end));
    }
    if (is("SetSelection") || is("AddSelection")) {
        const TTextOffsets offsets(object);
        const int before = text->selectionCount();
        const int first = is("SetSelection") ? 1 : 0;
        text->setSelection(first ? arg(0) : before, offsets.Units(arg(first)),
                           offsets.Units(arg(first + 1)));
        return Reply(message, first ? true : text->selectionCount() > before);
    }
    if (is("RemoveSelection")) {
        text->removeSelection(arg(0));
        return Reply(message, true);
    }
    if (is("SetCaretOffset")) {
        text->setCursorPosition(TTextOffsets(object).Units(arg(0)));
        return Reply(message, true);
    }
    // A text without attributes, as all of the editor's are, is one run:
    // Qt's line edit gives every offset a run of its own that ends where it
    // begins, and a screen reader that reads run by run then loses the last
    // character ("4" for "42"). A text with attributes goes to the bridge.
    if (is("GetAttributeRun") || is("GetAttributes") || is("GetAttributeValue")) {
        const TTextOffsets offsets(object);
        int start = 0;
        int end = 0;
        if (!text->attributes(offsets.Units(arg(0)), &start, &end).isEmpty() || end > start)
            return {};
        if (is("GetAttributeValue"))
            return Reply(message, QString());
        return Reply(message, QMap<QString, QString>(), 0, offsets.Count());
    }
    if (is("CopyText") || is("CutText")) {
        const TTextOffsets offsets(object);
        const int to = arg(1) == -1 ? offsets.Count() : arg(1);
        const int from = offsets.Units(arg(0));
        const QString range = offsets.Text().mid(from, offsets.Units(to) - from);
        if (is("CutText") && !Replace(object, arg(0), to, QString()))
            return Reply(message, false);
        QGuiApplication::clipboard()->setText(range);
        return Reply(message, true);
    }
    if (is("DeleteText"))
        return Reply(message, Replace(object, arg(0), arg(1), QString()));
    // AT-SPI counts an insertion's length in bytes of UTF-8, or -1 for the
    // whole text; Qt's bridge counts it in units and fills up to it with
    // whatever memory holds. The text is taken as sent (a leading U+FEFF
    // too, DBusAsSent.h), cut at the length in characters where that is
    // shorter.
    if (is("InsertText")) {
        const TTextOffsets inserted(StringArgumentAsSent(message, 1));
        const int length = arg(2);
        const QString whole = length >= 0 && length < inserted.Count()
                                  ? inserted.Text().left(inserted.Units(length))
                                  : inserted.Text();
        return Reply(message, Replace(object, arg(0), arg(0), whole));
    }
    if (is("PasteText"))
        return Reply(message, Replace(object, arg(0), arg(0), Clipboard()));
    if (is("SetTextContents"))
        return Reply(message, Replace(object, 0, TTextOffsets(object).Count(),
                                      StringArgumentAsSent(message, 0)));
    return {};
}
