#include "toolkit/atspi/AtSpiCalls.h"

#include "toolkit/atspi/AtSpiText.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr QStringView AtSpiPrefix = u"org.a11y.atspi.";
constexpr QStringView PropertiesInterface = u"org.freedesktop.DBus.Properties";

// A call as the bridge reads it: a property read or written through
// org.freedesktop.DBus.Properties counts as the member "Get" or "Set" and
// the property's name, with the value written as its one argument.
struct TCall {
    const QDBusMessage& message;
    const QDBusConnection& connection;
    QAccessibleInterface* object;
    QVariantList args;

    int Int(int i) const { return args.at(i).toInt(); }
    uint UInt(int i) const { return args.at(i).toUInt(); }
};

using TAnswer = std::optional<QDBusMessage>;

TAnswer Refuse(const TCall& call, QDBusError::ErrorType type, const char* why) {
    return call.message.createErrorReply(type, QString::fromLatin1(why));
}

template <class... T> TAnswer Reply(const TCall& call, const T&... values) {
    QDBusMessage reply = call.message.createReply();
    ((reply << QVariant::fromValue(values)), ...);
    return reply;
}

bool Within(qint64 value, qint64 first, qint64 last) {
    return value >= first && value <= last;
}

// Accessible

// AT-SPI's answer for no such object.
TAnswer NullObject(const TCall& call) {
    QDBusArgument none;
    none.beginStructure();
    none << call.connection.baseService()
         << QDBusObjectPath(QStringLiteral("/org/a11y/atspi/null"));
    none.endStructure();
    return Reply(call, none);
}

// Qt's scroll area, for one, takes a child by its number without asking
// whether there is one. AT-SPI's answer for no such child is the null object.
TAnswer Child(const TCall& call) {
    if (Within(call.Int(0), 0, call.object->childCount() - 1))
        return {};
    return NullObject(call);
}

// Application

// The id the registry gives the application. Qt's bridge never answers its
// setting, so the registry waits, and reads 0 after.
int ApplicationId = 0;

TAnswer SetId(const TCall& call) {
    if (call.object->role() != QAccessible::Application)
        return Refuse(call, QDBusError::UnknownInterface, "only the application has an id");
    const QVariant value = call.args.at(0).value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::Int)
        return Refuse(call, QDBusError::InvalidArgs, "the id is a 32-bit integer");
    ApplicationId = value.toInt();
    return call.message.createReply();
}

TAnswer GetId(const TCall& call) {
    if (call.object->role() != QAccessible::Application)
        return Refuse(call, QDBusError::UnknownInterface, "only the application has an id");
    return Reply(call, QDBusVariant(ApplicationId));
}

// Component; the bridge takes any coordinate type it does not know for
// coordinates relative to the parent.

template <int I> TAnswer Coordinates(const TCall& call) {
    constexpr uint Parent = 2; // ATSPI_COORD_TYPE_PARENT, the last after screen and window
    if (call.UInt(I) > Parent)
        return Refuse(call, QDBusError::InvalidArgs, "no such coordinate type");
    return {};
}

// Text

// Offsets count characters, as AT-SPI does (AtSpiText.h).
int Length(const TCall& call) {
    return TTextOffsets(call.object).Count();
}

// Offset I lies in the text or at its end.
template <int I> TAnswer Offset(const TCall& call) {
    if (!Within(call.Int(I), 0, Length(call)))
        return Refuse(call, QDBusError::InvalidArgs, "offset outside the text");
    return {};
}

template <int I, int C> TAnswer OffsetAt(const TCall& call) {
    if (TAnswer refused = Offset<I>(call))
        return refused;
    return Coordinates<C>(call);
}

// Offsets I and I + 1 are the start and end of a range of the text; with
// ToEnd, an end of -1 is the text's end.
template <int I, bool ToEnd> TAnswer Range(const TCall& call) {
    const int length = Length(call);
    const int start = call.Int(I);
    const int end = ToEnd && call.Int(I + 1) == -1 ? length : call.Int(I + 1);
    if (!Within(start, 0, length) || !Within(end, start, length))
        return Refuse(call, QDBusError::InvalidArgs, "range outside the text");
    return {};
}

TAnswer RangeExtents(const TCall& call) {
    if (TAnswer refused = Range<0, true>(call))
        return refused;
    return Coordinates<2>(call);
}

// An AT-SPI text boundary: a character, the start or end of a word, of a
// sentence, or of a line.
TAnswer Boundary(const TCall& call) {
    constexpr uint LineEnd = 6; // ATSPI_TEXT_BOUNDARY_LINE_END, the last
    if (call.UInt(1) > LineEnd)
        return Refuse(call, QDBusError::InvalidArgs, "no such text boundary");
    return {};
}

TAnswer SetSelection(const TCall& call) {
    // A line edit has one selection, which may be set while there is none.
    const int selections = std::max(1, call.object->textInterface()->selectionCount());
    if (!Within(call.Int(0), 0, selections - 1))
        return Refuse(call, QDBusError::InvalidArgs, "no such selection");
    return Range<1, false>(call);
}

TAnswer RemoveSelection(const TCall& call) {
    if (!Within(call.Int(0), 0, call.object->textInterface()->selectionCount() - 1))
        return Refuse(call, QDBusError::InvalidArgs, "no such selection");
    return {};
}

// Qt's bridge never sends its answer: it cannot marshal the empty list.
TAnswer BoundedRanges(const TCall& call) {
    return Refuse(call, QDBusError::NotSupported, "text ranges by area are not offered");
}

// EditableText

// What the user could not type into now, a tool does not edit either: the
// edit would be shown and then lost, or never shown. AT-SPI's answer for an
// edit not made is false.
template <TAnswer (*Check)(const TCall&)> TAnswer Edit(const TCall& call) {
    const QAccessible::State state = call.object->state();
    if (state.readOnly || state.disabled || state.invisible)
        return Reply(call, false);
    if constexpr (Check != nullptr)
        return Check(call);
    return {};
}

// Value

// A value of no number type, or not finite, the bridge turns into 0 or an
// int out of any range; one beyond an end is set at that end, as the user
// could set it.
TAnswer SetValue(const TCall& call) {
    const QVariant value = call.args.at(0).value<QDBusVariant>().variant();
    constexpr int Numbers[] = {QMetaType::Double,   QMetaType::Int,       QMetaType::UInt,
                               QMetaType::LongLong, QMetaType::ULongLong, QMetaType::Short,
                               QMetaType::UShort,   QMetaType::UChar};
    double wanted = value.toDouble();
    if (std::find(std::begin(Numbers), std::end(Numbers), value.typeId()) == std::end(Numbers) ||
        !std::isfinite(wanted))
        return Refuse(call, QDBusError::InvalidArgs, "the value is no finite number");
    QAccessibleValueInterface* control = call.object->valueInterface();
    bool bounded = false;
    if (const double low = control->minimumValue().toDouble(&bounded); bounded)
        wanted = std::max(wanted, low);
    if (const double high = control->maximumValue().toDouble(&bounded); bounded)
        wanted = std::min(wanted, high);
    control->setCurrentValue(wanted);
    return call.message.createReply();
}

// Table; the bridge takes the cell Qt's table gives at a row and column
// without asking whether it gave one.

TAnswer Row(const TCall& call) {
    if (!Within(call.Int(0), 0, call.object->tableInterface()->rowCount() - 1))
        return Refuse(call, QDBusError::InvalidArgs, "no such row");
    return {};
}

TAnswer Column(const TCall& call) {
    if (!Within(call.Int(0), 0, call.object->tableInterface()->columnCount() - 1))
        return Refuse(call, QDBusError::InvalidArgs, "no such column");
    return {};
}

bool IsCell(QAccessibleTableInterface* table, qint64 row, qint64 column) {
    if (!Within(row, 0, table->rowCount() - 1) || !Within(column, 0, table->columnCount() - 1))
        return false;
    QAccessibleInterface* cell = table->cellAt(int(row), int(column));
    return cell && cell->tableCellInterface();
}

TAnswer Cell(const TCall& call) {
    if (!IsCell(call.object->tableInterface(), call.Int(0), call.Int(1)))
        return Refuse(call, QDBusError::InvalidArgs, "no such cell");
    return {};
}

// A cell by its number, row after row; the bridge's own answer for none.
TAnswer CellNumber(const TCall& call) {
    QAccessibleTableInterface* table = call.object->tableInterface();
    const qint64 columns = table->columnCount();
    const qint64 number = call.Int(0);
    if (columns > 0 && number >= 0 && IsCell(table, number / columns, number % columns))
        return {};
    return Reply(call, false, -1, -1, -1, -1, false);
}

// The row or column of a table's child by its number, headers included.
// The bridge refuses a child that is no cell or header, such as the corner
// button Qt's table lists first; it stands in no row or column.
TAnswer TableChild(const TCall& call) {
    if (!Within(call.Int(0), 0, call.object->childCount() - 1))
        return Refuse(call, QDBusError::InvalidArgs, "no such child");
    QAccessibleInterface* child = call.object->child(call.Int(0));
    if (!child)
        return Refuse(call, QDBusError::InvalidArgs, "no such child");
    const QAccessible::Role role = child->role();
    if (!child->tableCellInterface() && role != QAccessible::RowHeader &&
        role != QAccessible::ColumnHeader)
        return Reply(call, -1);
    return {};
}

// What the bridge serves, as the bridge of Qt 6.4 reads it.

#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
// Selection: served by the bridge from Qt 6.7 on, for objects with a
// selection interface (a table, a list). A child is taken by its number
// among all children or among the selected ones; AT-SPI's answer for none
// there is the null object or false.

TAnswer SelectedChild(const TCall& call) {
    if (Within(call.Int(0), 0, call.object->selectionInterface()->selectedItemCount() - 1))
        return {};
    return call.message.member() == QLatin1String("GetSelectedChild") ? NullObject(call)
                                                                      : Reply(call, false);
}

TAnswer AnyChild(const TCall& call) {
    if (Within(call.Int(0), 0, call.object->childCount() - 1))
        return {};
    return Reply(call, false);
}
#endif

enum TUse : unsigned { Called = 1, Read = 2, Written = 4 };

struct TMember {
    QStringView interface; // after "org.a11y.atspi."
    QStringView member;
    QStringView signature; // of the arguments when called
    unsigned use;
    TAnswer (*check)(const TCall&); // null: the types are all there is to check
};

constexpr TMember Members[] = {
    {u"Accessible", u"GetRole", u"", Called, nullptr},
    {u"Accessible", u"GetName", u"", Called | Read, nullptr},
    {u"Accessible", u"GetRoleName", u"", Called, nullptr},
    {u"Accessible", u"GetLocalizedRoleName", u"", Called, nullptr},
    {u"Accessible", u"GetChildCount", u"", Called | Read, nullptr},
    {u"Accessible", u"GetIndexInParent", u"", Called, nullptr},
    {u"Accessible", u"GetParent", u"", Called | Read, nullptr},
    {u"Accessible", u"GetChildAtIndex", u"i", Called, Child},
    {u"Accessible", u"GetInterfaces", u"", Called, nullptr},
    {u"Accessible", u"GetDescription", u"", Called | Read, nullptr},
    {u"Accessible", u"GetState", u"", Called, nullptr},
    {u"Accessible", u"GetAttributes", u"", Called, nullptr},
    {u"Accessible", u"GetRelationSet", u"", Called, nullptr},
    {u"Accessible", u"GetApplication", u"", Called, nullptr},
    {u"Accessible", u"GetChildren", u"", Called, nullptr},

    // The bridge answers these on the application's path only.
    {u"Application", u"GetLocale", u"u", Called, nullptr},
    {u"Application", u"GetId", u"", Called | Read, GetId},
    {u"Application", u"SetId", u"", Written, SetId},
    {u"Application", u"GetToolkitName", u"", Called | Read, nullptr},
    {u"Application", u"GetVersion", u"", Called | Read, nullptr},

    {u"Component", u"Contains", u"iiu", Called, Coordinates<2>},
    {u"Component", u"GetAccessibleAtPoint", u"iiu", Called, Coordinates<2>},
    {u"Component", u"GetAlpha", u"", Called, nullptr},
    {u"Component", u"GetExtents", u"u", Called, Coordinates<0>},
    {u"Component", u"GetLayer", u"", Called, nullptr},
    {u"Component", u"GetMDIZOrder", u"", Called, nullptr},
    {u"Component", u"GetPosition", u"u", Called, Coordinates<0>},
    {u"Component", u"GetSize", u"", Called, nullptr},
    {u"Component", u"GrabFocus", u"", Called, nullptr},
    {u"Component", u"SetExtents", u"iiiiu", Called, Coordinates<4>},
    {u"Component", u"SetPosition", u"iiu", Called, Coordinates<2>},
    {u"Component", u"SetSize", u"ii", Called, nullptr},

    // The bridge checks the action's number itself.
    {u"Action", u"GetNActions", u"", Called | Read, nullptr},
    {u"Action", u"DoAction", u"i", Called, nullptr},
    {u"Action", u"GetActions", u"", Called, nullptr},
    {u"Action", u"GetName", u"i", Called, nullptr},
    {u"Action", u"GetDescription", u"i", Called, nullptr},
    {u"Action", u"GetKeyBinding", u"i", Called, nullptr},

    {u"Text", u"GetCaretOffset", u"", Called | Read, nullptr},
    {u"Text", u"GetCharacterCount", u"", Called | Read, nullptr},
    {u"Text", u"AddSelection", u"ii", Called, Range<0, false>},
    {u"Text", u"GetAttributeRun", u"ib", Called, Offset<0>},
    {u"Text", u"GetAttributeValue", u"is", Called, Offset<0>},
    {u"Text", u"GetAttributes", u"i", Called, Offset<0>},
    {u"Text", u"GetBoundedRanges", u"iiiiuuu", Called, BoundedRanges},
    {u"Text", u"GetCharacterAtOffset", u"i", Called, Offset<0>},
    {u"Text", u"GetCharacterExtents", u"iu", Called, OffsetAt<0, 1>},
    {u"Text", u"GetDefaultAttributeSet", u"", Called, nullptr},
    {u"Text", u"GetDefaultAttributes", u"", Called, nullptr},
    {u"Text", u"GetNSelections", u"", Called, nullptr},
    {u"Text", u"GetOffsetAtPoint", u"iiu", Called, Coordinates<2>},
    {u"Text", u"GetRangeExtents", u"iiu", Called, RangeExtents},
    {u"Text", u"GetSelection", u"i", Called, nullptr},
    {u"Text", u"GetText", u"ii", Called, Offset<0>},
    {u"Text", u"GetTextAfterOffset", u"iu", Called, Boundary},
    {u"Text", u"GetTextAtOffset", u"iu", Called, Boundary},
    {u"Text", u"GetTextBeforeOffset", u"iu", Called, Boundary},
    {u"Text", u"RemoveSelection", u"i", Called, RemoveSelection},
    {u"Text", u"SetCaretOffset", u"i", Called, Offset<0>},
    {u"Text", u"SetSelection", u"iii", Called, SetSelection},

    {u"EditableText", u"CopyText", u"ii", Called, Range<0, true>},
    {u"EditableText", u"CutText", u"ii", Called, Edit<Range<0, false>>},
    {u"EditableText", u"DeleteText", u"ii", Called, Edit<Range<0, false>>},
    {u"EditableText", u"InsertText", u"isi", Called, Edit<Offset<0>>},
    {u"EditableText", u"PasteText", u"i", Called, Edit<Offset<0>>},
    {u"EditableText", u"SetTextContents", u"s", Called, Edit<nullptr>},

    {u"Value", u"GetCurrentValue", u"", Called | Read, nullptr},
    {u"Value", u"GetMaximumValue", u"", Called | Read, nullptr},
    {u"Value", u"GetMinimumIncrement", u"", Called | Read, nullptr},
    {u"Value", u"GetMinimumValue", u"", Called | Read, nullptr},
    {u"Value", u"SetCurrentValue", u"", Written, SetValue},

    {u"Table", u"GetCaption", u"", Called | Read, nullptr},
    {u"Table", u"GetNColumns", u"", Called | Read, nullptr},
    {u"Table", u"GetNRows", u"", Called | Read, nullptr},
    {u"Table", u"GetNSelectedColumns", u"", Called | Read, nullptr},
    {u"Table", u"GetNSelectedRows", u"", Called | Read, nullptr},
    {u"Table", u"GetSummary", u"", Called | Read, nullptr},
    {u"Table", u"GetAccessibleAt", u"ii", Called, Cell},
    {u"Table", u"GetIndexAt", u"ii", Called, Cell},
    {u"Table", u"GetColumnAtIndex", u"i", Called, TableChild},
    {u"Table", u"GetRowAtIndex", u"i", Called, TableChild},
    {u"Table", u"GetColumnDescription", u"i", Called, Column},
    {u"Table", u"GetRowDescription", u"i", Called, Row},
    {u"Table", u"GetRowColumnExtentsAtIndex", u"i", Called, CellNumber},
    {u"Table", u"GetColumnExtentAt", u"ii", Called, Cell},
    {u"Table", u"GetRowExtentAt", u"ii", Called, Cell},
    {u"Table", u"GetColumnHeader", u"i", Called, Column},
    {u"Table", u"GetRowHeader", u"i", Called, Row},
    {u"Table", u"GetSelectedColumns", u"", Called, nullptr},
    {u"Table", u"GetSelectedRows", u"", Called, nullptr},
    {u"Table", u"IsColumnSelected", u"i", Called, Column},
    {u"Table", u"IsRowSelected", u"i", Called, Row},
    {u"Table", u"IsSelected", u"ii", Called, Cell},
    {u"Table", u"AddColumnSelection", u"i", Called, Column},
    {u"Table", u"AddRowSelection", u"i", Called, Row},
    {u"Table", u"RemoveColumnSelection", u"i", Called, Column},
    {u"Table", u"RemoveRowSelection", u"i", Called, Row},
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    {u"Selection", u"GetNSelectedChildren", u"", Called | Read, nullptr},
    {u"Selection", u"GetSelectedChild", u"i", Called, SelectedChild},
    {u"Selection", u"DeselectSelectedChild", u"i", Called, SelectedChild},
    {u"Selection", u"SelectChild", u"i", Called, AnyChild},
    {u"Selection", u"DeselectChild", u"i", Called, AnyChild},
    {u"Selection", u"IsChildSelected", u"i", Called, AnyChild},
    {u"Selection", u"SelectAll", u"", Called, nullptr},
    {u"Selection", u"ClearSelection", u"", Called, nullptr},

    // A table cell's own interface, served from Qt 6.7 on: nothing to check.
    {u"TableCell", u"GetColumnHeaderCells", u"", Called, nullptr},
    {u"TableCell", u"GetRowHeaderCells", u"", Called, nullptr},
    {u"TableCell", u"GetRowColumnSpan", u"", Called, nullptr},
    {u"TableCell", u"GetColumnSpan", u"", Called | Read, nullptr},
    {u"TableCell", u"GetRowSpan", u"", Called | Read, nullptr},
    {u"TableCell", u"GetPosition", u"", Called | Read, nullptr},
    {u"TableCell", u"GetTable", u"", Called | Read, nullptr},
#endif
};

// The bridge serves some interfaces to any object and calls through the
// object's interface of that kind without asking whether there is one (a
// table's members on a table cell, say).
bool Offers(QAccessibleInterface* object, QStringView interface) {
    if (interface == u"Text")
        return object->textInterface();
    if (interface == u"EditableText")
        return object->editableTextInterface() && object->textInterface();
    if (interface == u"Value")
        return object->valueInterface();
    if (interface == u"Table")
        return object->tableInterface();
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    if (interface == u"Selection")
        return object->selectionInterface();
    if (interface == u"TableCell")
        return object->tableCellInterface();
#endif
    return true;
}

} // namespace

std::optional<QDBusMessage> AnswerBeforeBridge(QAccessibleInterface* object,
                                               const QDBusMessage& message,
                                               const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage)
        return {};
    QString interface = message.interface();
    QString member = message.member();
    QVariantList args = message.arguments();
    unsigned use = Called;
    // The bridge takes a property's interface and name from the first two
    // arguments, whatever they are, and a written value from the third.
    if (interface == PropertiesInterface) {
        if (member == QLatin1String("Get"))
            use = Read;
        else if (member == QLatin1String("Set"))
            use = Written;
        else
            return message.createErrorReply(QDBusError::NotSupported,
                                            QStringLiteral("properties are read one at a time"));
        if (message.signature() != QLatin1String(use == Read ? "ss" : "ssv"))
            return message.createErrorReply(QDBusError::InvalidSignature, QString());
        interface = args.at(0).toString();
        member = QLatin1String(use == Read ? "Get" : "Set") + args.at(1).toString();
        args = use == Written ? QVariantList{args.at(2)} : QVariantList();
    }
    if (!interface.startsWith(AtSpiPrefix))
        return use == Called ? std::nullopt
                             : std::optional(message.createErrorReply(QDBusError::UnknownInterface,
                                                                      QString()));
    const QStringView name = QStringView(interface).sliced(AtSpiPrefix.size());
    const auto found = std::find_if(std::begin(Members), std::end(Members), [&](const TMember& m) {
        return m.interface == name && m.member == member;
    });
    if (found == std::end(Members) || !(found->use & use))
        return message.createErrorReply(
            use == Called ? QDBusError::UnknownMethod : QDBusError::UnknownProperty, QString());
    if (!object)
        return message.createErrorReply(QDBusError::UnknownObject, QString());
    if (use == Called && message.signature() != found->signature)
        return message.createErrorReply(QDBusError::InvalidSignature,
                                        QStringLiteral("expected (%1)").arg(found->signature));
    if (!Offers(object, name))
        return message.createErrorReply(QDBusError::UnknownInterface, QString());
    if (found->check)
        if (TAnswer answer = found->check({message, connection, object, args}))
            return answer;
    if (name == u"Text" || name == u"EditableText")
        return AnswerTextCall(object, message, found->member.toString(), args);
    return std::nullopt;
}
