// What an assistive tool gets for the calls any program on the
// accessibility bus may make, on the real windows: the members of every
// AT-SPI interface, with arguments in range, at their boundaries and past
// them, on shown and hidden objects and on one just destroyed, sent as D-Bus
// messages through the toolkit's layer in front of Qt's bridge, each with a
// time limit. Qt's bridge is not on the offscreen platform; a stand-in
// answers whatever reaches it. tests/a11y/random_calls.py makes such calls
// against Qt's own bridge in the running editor.

#include "app/Startup.h"
#include "design/DsgnForm.h"
#include "inspector/InspForm.h"
#include "support/EditorDriver.h"
#include "support/GuiTest.h"
#include "toolkit/ComboBox.h"
#include "toolkit/ScrollSurface.h"
#include "toolkit/StrGrid.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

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

QString PathOf(QAccessibleInterface* object) {
    return QString::fromLatin1(Objects) + u'/' + QString::number(QAccessible::uniqueId(object));
}

QString PathOf(QObject* object) {
    if (object == qApp)
        return QString::fromLatin1(Objects) + QStringLiteral("/root");
    return PathOf(QAccessible::queryAccessibleInterface(object));
}

// An answer as a line: the error's last name part, or the values.
std::string Describe(const QDBusMessage& answer) {
    if (answer.type() == QDBusMessage::ErrorMessage)
        return answer.errorName().section(u'.', -1).toStdString();
    QStringList values;
    for (const QVariant& value : answer.arguments()) {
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

TEST_F(AtSpiCallsTest, TableCellsThatAreNotThereAreRefused) {
    TStringGrid* shown = InspectorForm->StringGridProperties;
    TStringGrid* hidden = InspectorForm->StringGridInput;
    ASSERT_TRUE(shown->isVisible());
    ASSERT_FALSE(hidden->isVisible());
    ASSERT_EQ(shown->RowCount(), 3);
    ASSERT_EQ(hidden->RowCount(), 8);
    const QString properties = PathOf(shown);
    const QString input = PathOf(hidden);
    const std::string none = "false -1 -1 -1 -1 false";
    const std::pair<int, int> outside[] = {{-1, 0},      {3, 0}, {100, 1}, {INT_MIN, 0},
                                           {INT_MAX, 0}, {0, 2}, {0, -1},  {0, INT_MAX}};
    std::vector<TCase> cases;
    for (const char* member :
         {"GetRowExtentAt", "GetColumnExtentAt", "IsSelected", "GetAccessibleAt", "GetIndexAt"}) {
        cases.push_back({properties, "Table", member, {2, 1}, Bridge});
        cases.push_back({input, "Table", member, {7, 0}, Bridge});
        for (const auto& [row, column] : outside)
            cases.push_back({properties, "Table", member, {row, column}, "InvalidArgs"});
        cases.push_back({input, "Table", member, {8, 0}, "InvalidArgs"});
    }
    for (const char* member : {"GetRowDescription", "GetRowHeader", "IsRowSelected",
                               "AddRowSelection", "RemoveRowSelection"}) {
        cases.push_back({properties, "Table", member, {2}, Bridge});
        cases.push_back({properties, "Table", member, {3}, "InvalidArgs"});
        cases.push_back({input, "Table", member, {INT_MIN}, "InvalidArgs"});
    }
    for (const char* member : {"GetColumnDescription", "GetColumnHeader", "IsColumnSelected",
                               "AddColumnSelection", "RemoveColumnSelection"}) {
        cases.push_back({properties, "Table", member, {1}, Bridge});
        cases.push_back({properties, "Table", member, {2}, "InvalidArgs"});
        cases.push_back({input, "Table", member, {-1}, "InvalidArgs"});
    }
    // Cells by number, row after row: the answer for none is "no such cell".
    for (const int number : {-1, 6, 100, INT_MIN, INT_MAX})
        cases.push_back({properties, "Table", "GetRowColumnExtentsAtIndex", {number}, none});
    cases.push_back({properties, "Table", "GetRowColumnExtentsAtIndex", {5}, Bridge});
    cases.push_back({input, "Table", "GetRowColumnExtentsAtIndex", {16}, none});
    // Children by number, headers included; Qt's corner button comes first.
    cases.push_back({properties, "Table", "GetRowAtIndex", {0}, "-1"});
    cases.push_back({properties, "Table", "GetColumnAtIndex", {INT_MAX}, "InvalidArgs"});
    cases.push_back({properties, "Properties", "Get", {"org.a11y.atspi.Table", "NRows"}, Bridge});
    Expect(cases);

    // The table shrank since the tool read its row count.
    shown->SetRowCount(1);
    Expect({{properties, "Table", "GetRowExtentAt", {2, 1}, "InvalidArgs"},
            {properties, "Table", "IsSelected", {1, 1}, "InvalidArgs"},
            {properties, "Table", "GetRowColumnExtentsAtIndex", {5}, none},
            {properties, "Table", "IsSelected", {0, 1}, Bridge}});
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
// From Qt 6.7 the bridge serves a table's selection, taking children by
// their numbers as given.
TEST_F(AtSpiCallsTest, SelectionOfNoSuchChildIsTheNullObjectOrFalse) {
    QAccessibleInterface* table =
        QAccessible::queryAccessibleInterface(InspectorForm->StringGridProperties);
    ASSERT_NE(table->selectionInterface(), nullptr);
    const QString grid = PathOf(InspectorForm->StringGridProperties);
    const int children = table->childCount();
    const int selected = table->selectionInterface()->selectedItemCount();
    Expect({{grid, "Selection", "GetSelectedChild", {selected}, Null},
            {grid, "Selection", "GetSelectedChild", {-1}, Null},
            {grid, "Selection", "GetSelectedChild", {INT_MIN}, Null},
            {grid, "Selection", "DeselectSelectedChild", {INT_MAX}, "false"},
            {grid, "Selection", "SelectChild", {children}, "false"},
            {grid, "Selection", "DeselectChild", {-1}, "false"},
            {grid, "Selection", "IsChildSelected", {INT_MAX}, "false"},
            {grid, "Selection", "IsChildSelected", {0}, Bridge},
            {grid, "Selection", "GetNSelectedChildren", {}, Bridge}});
}
#endif

TEST_F(AtSpiCallsTest, ChildrenPastTheEndAreTheNullObject) {
    auto* pane = DesignForm->findChild<TScrollSurface*>();
    ASSERT_NE(pane, nullptr);
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(pane);
    ASSERT_NE(area, nullptr);
    const int count = area->childCount();
    const QString path = PathOf(pane);
    const QString root = PathOf(qApp);
    Expect({{path, "Accessible", "GetChildAtIndex", {0}, Bridge},
            {path, "Accessible", "GetChildAtIndex", {count - 1}, Bridge},
            {path, "Accessible", "GetChildAtIndex", {count}, Null},
            {path, "Accessible", "GetChildAtIndex", {count + 1}, Null},
            {path, "Accessible", "GetChildAtIndex", {-1}, Null},
            {path, "Accessible", "GetChildAtIndex", {INT_MAX}, Null},
            {path, "Accessible", "GetChildAtIndex", {INT_MIN}, Null},
            {root, "Accessible", "GetChildAtIndex", {100}, Null}});

    // The scroll bars come: the pane has more children, and the null object
    // only past them.
    QWidget* add1 = pane->Surface()->findChild<QWidget*>(QStringLiteral("Add1"));
    ASSERT_NE(add1, nullptr);
    add1->move(2000, 40);
    QCoreApplication::processEvents();
    ASSERT_GT(area->childCount(), count);
    Expect({{path, "Accessible", "GetChildAtIndex", {area->childCount() - 1}, Bridge},
            {path, "Accessible", "GetChildAtIndex", {area->childCount()}, Null}});
}

TEST_F(AtSpiCallsTest, TextOffsetsBoundariesAndEdits) {
    QLineEdit* field = InspectorForm->ComboBoxItemSelection->lineEdit();
    ASSERT_EQ(field->text(), "Add1");
    field->deselect();
    field->setCursorPosition(4);
    const QString name = PathOf(field);
    const std::string add1 = R"("Add1" 0 4)";
    std::vector<TCase> cases;
    // The word or sentence at the end of the text, by its length, by -1
    // for the end, and by -2 for the caret there: the one the text ends with.
    for (const int offset : {4, -1, -2})
        for (const uint boundary : {1u, 2u, 3u, 4u})
            cases.push_back({name, "Text", "GetTextAtOffset", {offset, U(boundary)}, add1});
    for (const uint boundary : {0u, 5u, 6u})
        cases.push_back({name, "Text", "GetTextAtOffset", {4, U(boundary)}, Bridge});
    for (const char* member : {"GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset"}) {
        cases.push_back({name, "Text", member, {2, U(1)}, Bridge});
        cases.push_back({name, "Text", member, {2, U(7)}, "InvalidArgs"});
        cases.push_back({name, "Text", member, {2, U(UINT_MAX)}, "InvalidArgs"});
    }
    // Offsets inside the text or at its end.
    cases.push_back({name, "Text", "SetCaretOffset", {4}, Bridge});
    cases.push_back({name, "Text", "GetAttributeValue", {4, "weight"}, Bridge});
    for (const int offset : {-1, 5, INT_MIN, INT_MAX}) {
        cases.push_back({name, "Text", "SetCaretOffset", {offset}, "InvalidArgs"});
        cases.push_back({name, "Text", "GetAttributeValue", {offset, "weight"}, "InvalidArgs"});
    }
    cases.push_back({name, "Text", "GetAttributeRun", {5, false}, "InvalidArgs"});
    cases.push_back({name, "Text", "GetText", {0, -1}, Bridge});
    cases.push_back({name, "Text", "GetText", {5, -1}, "InvalidArgs"});
    cases.push_back({name, "Text", "GetCharacterAtOffset", {1}, "100"}); // 'd'
    cases.push_back({name, "Text", "GetCharacterAtOffset", {4}, "0"});
    cases.push_back({name, "Text", "GetCharacterAtOffset", {-1}, "InvalidArgs"});
    cases.push_back({name, "Text", "GetCharacterExtents", {3, U(0)}, Bridge});
    cases.push_back({name, "Text", "GetCharacterExtents", {INT_MAX, U(0)}, "InvalidArgs"});
    cases.push_back({name, "Text", "GetCharacterExtents", {3, U(3)}, "InvalidArgs"});
    // Ranges; the bridge walks one character by character.
    cases.push_back({name, "Text", "GetRangeExtents", {0, -1, U(0)}, Bridge});
    cases.push_back({name, "Text", "GetRangeExtents", {INT_MIN, INT_MAX, U(0)}, "InvalidArgs"});
    cases.push_back({name, "Text", "GetRangeExtents", {3, 1, U(0)}, "InvalidArgs"});
    cases.push_back({name, "Text", "AddSelection", {0, 4}, Bridge});
    cases.push_back({name, "Text", "AddSelection", {0, 5}, "InvalidArgs"});
    cases.push_back({name, "Text", "SetSelection", {1, 0, 1}, "InvalidArgs"});
    cases.push_back({name, "Text", "RemoveSelection", {0}, "InvalidArgs"}); // there is none
    cases.push_back(
        {name, "Text", "GetBoundedRanges", {0, 0, 100, 100, U(0), U(0), U(0)}, "NotSupported"});
    // Edits: positions inside the text; the inserted text as sent.
    cases.push_back({name, "EditableText", "InsertText", {INT_MAX, "x", 1}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "InsertText", {-1, "x", 1}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "DeleteText", {2, 1}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "DeleteText", {0, 5}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "CutText", {0, -1}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "CopyText", {0, -1}, Bridge});
    cases.push_back({name, "EditableText", "PasteText", {5}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "SetTextContents", {"Add1"}, Bridge});
    Expect(cases);

    // Inserted as sent, cut at the length where that is shorter: AT-SPI
    // counts bytes of UTF-8, or -1 for all.
    const struct {
        QVariantList args;
        const char* text;
    } inserts[] = {{{4, "23", 1}, "Add12"},
                   {{0, QStringLiteral("\u00e9"), 2}, "\u00e9Add12"},
                   {{6, "xyz", -1}, "\u00e9Add12xyz"},
                   {{0, "", 1000}, "\u00e9Add12xyz"}};
    for (const auto& insert : inserts) {
        EXPECT_EQ(Call(name, QStringLiteral("org.a11y.atspi.EditableText"),
                       QStringLiteral("InsertText"), insert.args),
                  "true");
        EXPECT_EQ(field->text(), QString::fromUtf8(insert.text));
    }
    // The character itself, not its first byte.
    EXPECT_EQ(Call(name, QStringLiteral("org.a11y.atspi.Text"),
                   QStringLiteral("GetCharacterAtOffset"), {0}),
              "233");
}

// What the user could not type into now, a tool does not edit either.
TEST_F(AtSpiCallsTest, EditsOfAFieldTheUserCannotTypeIntoAreRefused) {
    QLineEdit* closed = InspectorForm->StringGridInput->findChild<QLineEdit*>();
    ASSERT_NE(closed, nullptr);
    ASSERT_FALSE(closed->isVisible());
    QLineEdit* field = InspectorForm->ComboBoxItemSelection->lineEdit();
    field->setReadOnly(true);
    for (const QString& path : {PathOf(closed), PathOf(field)}) {
        SCOPED_TRACE(path.toStdString());
        Expect({{path, "EditableText", "SetTextContents", {"777"}, "false"},
                {path, "EditableText", "InsertText", {0, "7", 1}, "false"},
                {path, "EditableText", "DeleteText", {0, 0}, "false"},
                {path, "EditableText", "PasteText", {0}, "false"},
                {path, "EditableText", "CopyText", {0, 0}, Bridge}});
    }
    EXPECT_EQ(field->text(), "Add1");
}

TEST_F(AtSpiCallsTest, ValuesThatAreNoFiniteNumberAreRefusedOthersKeptInRange) {
    // Add1 far to the right: the design window scrolls across to it.
    auto* pane = DesignForm->findChild<TScrollSurface*>();
    QWidget* add1 = pane->Surface()->findChild<QWidget*>(QStringLiteral("Add1"));
    ASSERT_NE(add1, nullptr);
    add1->move(2000, 40);
    QCoreApplication::processEvents();
    QScrollBar* bar = pane->horizontalScrollBar();
    const int last = bar->maximum();
    ASSERT_EQ(bar->minimum(), 0);
    ASSERT_GT(last, 1000);
    bar->setValue(100);
    const QString path = PathOf(bar);
    const QString value = QStringLiteral("org.a11y.atspi.Value");
    const auto set = [&](const QVariant& to) {
        return Call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                    {value, QStringLiteral("CurrentValue"), V(to)});
    };
    for (const QVariant& wrong :
         {QVariant(std::nan("")), QVariant(std::numeric_limits<double>::infinity()),
          QVariant(QStringLiteral("5")), QVariant(true)}) {
        EXPECT_EQ(set(wrong), "InvalidArgs") << wrong.toString().toStdString();
        EXPECT_EQ(bar->value(), 100);
    }
    const struct {
        QVariant to;
        int value;
    } numbers[] = {{1e300, last}, {-5.0, 0}, {INT_MAX, last}, {150.0, 150}};
    for (const auto& number : numbers) {
        EXPECT_EQ(set(number.to), "");
        EXPECT_EQ(bar->value(), number.value) << number.to.toString().toStdString();
    }
    Expect({{path, "Properties", "Get", {value, "CurrentValue"}, Bridge},
            {path, "Properties", "Get", {value, "Maximum"}, "UnknownProperty"},
            {PathOf(InspectorForm->ComboBoxItemSelection->lineEdit()),
             "Properties",
             "Get",
             {value, "CurrentValue"},
             "UnknownInterface"}});
}

// Members the bridge does not serve, arguments of other types, properties
// that are none, objects that are gone.
TEST_F(AtSpiCallsTest, CallsTheBridgeDoesNotServeAreRefused) {
    const QString pane = PathOf(DesignForm->findChild<TScrollSurface*>());
    const QString grid = PathOf(InspectorForm->StringGridProperties);
    const QString root = PathOf(qApp);
    QString gone;
    {
        QWidget destroyed(DesignForm->Surface());
        gone = PathOf(&destroyed);
    }
    QAccessibleInterface* table =
        QAccessible::queryAccessibleInterface(InspectorForm->StringGridProperties);
    const QString cell = PathOf(table->tableInterface()->cellAt(0, 1));
    Expect({
        {gone, "Accessible", "GetRole", {}, "UnknownObject"},
        {gone, "Table", "GetRowExtentAt", {0, 0}, "UnknownObject"},
        {pane, "Accessible", "GetChildAtIndex", {"0"}, "InvalidSignature"},
        {pane, "Accessible", "GetChildAtIndex", {}, "InvalidSignature"},
        {pane, "Accessible", "GetChildAtIndex", {0, 1}, "InvalidSignature"},
        {pane, "Accessible", "GetRole", {}, Bridge},
        {pane, "Accessible", "NoSuchMember", {}, "UnknownMethod"},
        {pane, "Component", "GetExtents", {U(0)}, Bridge},
        {pane, "Component", "GetExtents", {U(3)}, "InvalidArgs"},
        {pane, "Component", "GetAccessibleAtPoint", {INT_MAX, INT_MIN, U(UINT_MAX)}, "InvalidArgs"},
        {pane, "Component", "ScrollTo", {U(0)}, "UnknownMethod"},
        {pane, "Action", "DoAction", {0}, Bridge}, // the bridge counts the actions itself
        // Served by Qt's bridge from 6.7 on, to objects of those kinds.
        {pane, "TableCell", "GetRowColumnSpan", {}, Since67("UnknownInterface", "UnknownMethod")},
        {pane, "Selection", "SelectChild", {0}, Since67("UnknownInterface", "UnknownMethod")},
        {pane, "Text", "GetText", {0, -1}, "UnknownInterface"},
        {pane, "Table", "GetNRows", {}, "UnknownInterface"},
        // A table's members on one of its cells.
        {cell, "Table", "GetNRows", {}, "UnknownInterface"},
        {grid, "Properties", "Get", {"org.a11y.atspi.Accessible", "Name"}, Bridge},
        {grid,
         "Properties",
         "Get",
         {"org.a11y.atspi.Accessible", "ChildAtIndex"},
         "UnknownProperty"},
        {grid, "Properties", "Get", {"org.a11y.atspi.Table", "RowExtentAt"}, "UnknownProperty"},
        {grid, "Properties", "Get", {"org.freedesktop.DBus.Peer", "Id"}, "UnknownInterface"},
        {grid, "Properties", "GetAll", {"org.a11y.atspi.Accessible"}, "NotSupported"},
        {grid, "Properties", "Get", {"org.a11y.atspi.Accessible"}, "InvalidSignature"},
        {grid,
         "Properties",
         "Set",
         {"org.a11y.atspi.Accessible", "Name", V("x")},
         "UnknownProperty"},
        {root, "Properties", "Set", {"org.a11y.atspi.Application", "Id", V(7)}, Bridge},
        {root, "Application", "SetId", {}, "UnknownMethod"},
        {root, "Application", "GetLocale", {U(0)}, Bridge},
    });
}

} // namespace
