// What an assistive tool gets for the calls any program on the
// accessibility bus may make, on the real windows: the members of every
// AT-SPI interface, with arguments in range, at their boundaries and past
// them, on shown and hidden objects and on one just destroyed, sent as D-Bus
// messages through the toolkit's layer in front of Qt's bridge, each with a
// time limit. Qt's bridge is not on the offscreen platform; a stand-in
// answers whatever reaches it. tests/a11y/random_calls.py makes such calls
// against Qt's own bridge in the running editor.

#include "atspi/AtSpiCallsFixture.h"

#include "design/DsgnForm.h"
#include "inspector/InspForm.h"
#include "toolkit/ComboBox.h"
#include "toolkit/ScrollSurface.h"
#include "toolkit/StrGrid.h"

#include <QLineEdit>
#include <QScrollBar>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// The cases are gathered into one list and sent together while the row counts asserted at the top
// hold; then the shown grid is shortened and some of the same calls are made again.
TEST_F(AtSpiCallsTest, TableCellsThatAreNotThereAreRefused) {
    TStringGrid* shown = InspectorForm->StringGridProperties;
    TStringGrid* hidden = InspectorForm->StringGridInput;
    ASSERT_TRUE(shown->isVisible());
    ASSERT_FALSE(hidden->isVisible());
    // The numbers below rest on these counts. The shown grid has 3 rows of 2 columns, so its last
    // cell is {2, 1}, number 2 * 2 + 1 = 5, and 6 is the first number past it. In the hidden grid
    // row 7 is the last and row 8 the first refused.
    ASSERT_EQ(shown->RowCount(), 3);
    ASSERT_EQ(hidden->RowCount(), 8);
    const QString properties = PathOf(shown);
    const QString input = PathOf(hidden);
    // Six values as Describe joins them: not found, then row, column and both extents as -1, then
    // not selected. It is an ordinary answer, not an error as for the members asked by row and
    // column.
    const std::string none = "false -1 -1 -1 -1 false";
    // In each pair one coordinate is out of range and the other is valid, so a check that looks at
    // rows alone or at columns alone fails here. INT_MIN and INT_MAX would overflow an int if they
    // were multiplied by the column count before being checked.
    const std::pair<int, int> outside[] = {{-1, 0},      {3, 0}, {100, 1}, {INT_MIN, 0},
                                           {INT_MAX, 0}, {0, 2}, {0, -1},  {0, INT_MAX}};
    std::vector<TCase> cases;
    for (const char* member :
         {"GetRowExtentAt", "GetColumnExtentAt", "IsSelected", "GetAccessibleAt", "GetIndexAt"}) {
        // The last valid cell of either grid goes on to the bridge; being hidden does not make a
        // grid's cells invalid.
        cases.push_back({properties, "Table", member, {2, 1}, Bridge});
        cases.push_back({input, "Table", member, {7, 0}, Bridge});
        for (const auto& [row, column] : outside)
            cases.push_back({properties, "Table", member, {row, column}, "InvalidArgs"});
        cases.push_back({input, "Table", member, {8, 0}, "InvalidArgs"});
    }
    for (const char* member : {"GetRowDescription", "GetRowHeader", "IsRowSelected",
                               "AddRowSelection", "RemoveRowSelection"}) {
        // The last row passes and the next one is refused, which fixes the bound exactly. The
        // members that change the selection are held to the same range as those that only read it.
        cases.push_back({properties, "Table", member, {2}, Bridge});
        cases.push_back({properties, "Table", member, {3}, "InvalidArgs"});
        cases.push_back({input, "Table", member, {INT_MIN}, "InvalidArgs"});
    }
    for (const char* member : {"GetColumnDescription", "GetColumnHeader", "IsColumnSelected",
                               "AddColumnSelection", "RemoveColumnSelection"}) {
        // The same pair of neighbours for columns: 1 is the last of the two, 2 the first that is
        // not there.
        cases.push_back({properties, "Table", member, {1}, Bridge});
        cases.push_back({properties, "Table", member, {2}, "InvalidArgs"});
        cases.push_back({input, "Table", member, {-1}, "InvalidArgs"});
    }
    // Cells by number, row after row: the answer for none is "no such cell".
    for (const int number : {-1, 6, 100, INT_MIN, INT_MAX})
        cases.push_back({properties, "Table", "GetRowColumnExtentsAtIndex", {number}, none});
    cases.push_back({properties, "Table", "GetRowColumnExtentsAtIndex", {5}, Bridge});
    // The hidden grid is measured by its own 8 rows: 16 is one past its last cell, 15.
    cases.push_back({input, "Table", "GetRowColumnExtentsAtIndex", {16}, none});
    // Children by number, headers included; Qt's corner button comes first.
    cases.push_back({properties, "Table", "GetRowAtIndex", {0}, "-1"});
    // A child number past the end is an error here, while the corner button, a child that is no
    // cell, gets the plain answer -1.
    cases.push_back({properties, "Table", "GetColumnAtIndex", {INT_MAX}, "InvalidArgs"});
    cases.push_back({properties, "Properties", "Get", {"org.a11y.atspi.Table", "NRows"}, Bridge});
    // This has to run before SetRowCount below, since Bridge is expected for rows that the shorter
    // grid no longer has.
    Expect(cases);

    // The table shrank since the tool read its row count.
    shown->SetRowCount(1);
    // With one row left only cells 0 and 1 exist. Row 2 and number 5, which reached the bridge a
    // moment ago, are now refused, so the bounds must be taken from the grid at each call and not
    // remembered. {0, 1} still passes.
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
    // Two numberings are in play. SelectChild, DeselectChild and IsChildSelected count all
    // children, so the first invalid number is children; GetSelectedChild and
    // DeselectSelectedChild count only the selected ones, so theirs is selected.
    const int children = table->childCount();
    const int selected = table->selectionInterface()->selectedItemCount();
    // A number out of range is no error here: a member that returns an object answers with the
    // null path, one that returns a success or state flag answers false.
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
    // Counted before Add1 is moved; the second half of the test compares against this number. It
    // has to be at least 1, as child 0 is expected to reach the bridge.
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
    // Far enough right that the pane has to scroll. The events must be processed before the
    // children are counted again.
    add1->move(2000, 40);
    QCoreApplication::processEvents();
    // Without this growth the calls below would only repeat the ones above. With it, the last
    // child's number is at least the old count, so a number past the end before now names a real
    // child.
    ASSERT_GT(area->childCount(), count);
    Expect({{path, "Accessible", "GetChildAtIndex", {area->childCount() - 1}, Bridge},
            {path, "Accessible", "GetChildAtIndex", {area->childCount()}, Null}});
}

// What the user could not type into now, a tool does not edit either.
TEST_F(AtSpiCallsTest, EditsOfAFieldTheUserCannotTypeIntoAreRefused) {
    // The two fields are closed to the user for different reasons: this one is not visible, the
    // name field below is made read-only. Either reason alone must be enough.
    QLineEdit* closed = InspectorForm->StringGridInput->findChild<QLineEdit*>();
    ASSERT_NE(closed, nullptr);
    ASSERT_FALSE(closed->isVisible());
    QLineEdit* field = InspectorForm->ComboBoxItemSelection->lineEdit();
    field->setReadOnly(true);
    for (const QString& path : {PathOf(closed), PathOf(field)}) {
        SCOPED_TRACE(path.toStdString());
        // Every position is valid even in an empty text, so the false comes from the state of the
        // field and not from the range checks, which answer InvalidArgs. CopyText changes nothing
        // in the field and is still allowed.
        Expect({{path, "EditableText", "SetTextContents", {"777"}, "false"},
                {path, "EditableText", "InsertText", {0, "7", 1}, "false"},
                {path, "EditableText", "DeleteText", {0, 0}, "false"},
                {path, "EditableText", "PasteText", {0}, "false"},
                {path, "EditableText", "CopyText", {0, 0}, "true"}});
    }
    // An answer of false is not enough; the text must also be unchanged after all four edits.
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
    // The upper bound is read after the move, since the range comes from how far the design now
    // extends. More than 1000 leaves 100 and 150 well inside it.
    const int last = bar->maximum();
    ASSERT_EQ(bar->minimum(), 0);
    ASSERT_GT(last, 1000);
    // A start value that none of the refused writes could produce: "5" read as a number would give
    // 5, and true would give 1, so any conversion let through shows up as a change from 100.
    bar->setValue(100);
    const QString path = PathOf(bar);
    const QString value = QStringLiteral("org.a11y.atspi.Value");
    // Writes the property as a tool does, through Properties.Set with the value wrapped in a
    // variant. A successful Set returns no values, which Describe turns into an empty string.
    const auto set = [&](const QVariant& to) {
        return Call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                    {value, QStringLiteral("CurrentValue"), V(to)});
    };
    // The first two have the right type but are not finite; the other two are of types that Qt
    // would convert to a number if asked.
    for (const QVariant& wrong :
         {QVariant(std::nan("")), QVariant(std::numeric_limits<double>::infinity()),
          QVariant(QStringLiteral("5")), QVariant(true)}) {
        EXPECT_EQ(set(wrong), "InvalidArgs") << wrong.toString().toStdString();
        EXPECT_EQ(bar->value(), 100);
    }
    // Finite numbers are clamped, not refused, even 1e300, which no int can hold, and an int is
    // taken as well as a double. Each expected value differs from the one before it (100, last, 0,
    // last, 150), so a write that was ignored cannot pass.
    const struct {
        QVariant to;
        int value;
    } numbers[] = {{1e300, last}, {-5.0, 0}, {INT_MAX, last}, {150.0, 150}};
    for (const auto& number : numbers) {
        EXPECT_EQ(set(number.to), "");
        EXPECT_EQ(bar->value(), number.value) << number.to.toString().toStdString();
    }
    // The bar answers UnknownProperty for a name it does not serve, while a line edit, which has
    // no value interface, is refused at the interface before the property name matters.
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
        // The path must be made while the widget lives, because its number comes from the widget's
        // accessible object. Only the string outlives this scope, as in a tool that still holds a
        // reference to a closed control.
        QWidget destroyed(DesignForm->Surface());
        gone = PathOf(&destroyed);
    }
    QAccessibleInterface* table =
        QAccessible::queryAccessibleInterface(InspectorForm->StringGridProperties);
    // A cell has an accessible object and path of its own, apart from the grid's, and does not
    // offer the grid's Table interface.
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
        {root, "Properties", "Set", {"org.a11y.atspi.Application", "Id", V(7)}, ""},
        {root, "Properties", "Get", {"org.a11y.atspi.Application", "Id"}, "7"},
        {root, "Properties", "Set", {"org.a11y.atspi.Application", "Id", V("8")}, "InvalidArgs"},
        {root, "Properties", "Set", {"org.a11y.atspi.Application", "Id", V(8u)}, "InvalidArgs"},
        {root, "Properties", "Get", {"org.a11y.atspi.Application", "Id"}, "7"},
        {pane, "Properties", "Set", {"org.a11y.atspi.Application", "Id", V(9)}, "UnknownInterface"},
        {root, "Application", "SetId", {}, "UnknownMethod"},
        {root, "Application", "GetLocale", {U(0)}, Bridge},
    });
}

} // namespace
