// What an assistive tool reads and writes through AT-SPI's Text and
// EditableText on the editor's fields: offsets in characters, as AT-SPI
// counts them, also for characters outside the Basic Multilingual Plane;
// the extents of long ranges in time; and edits made exactly or refused.

#include "atspi/AtSpiCallsFixture.h"

#include "design/DsgnForm.h"
#include "design/RvComp.h"
#include "engine/IFEng.h"
#include "inspector/InspForm.h"
#include "toolkit/ComboBox.h"
#include "toolkit/StrGrid.h"
#include "toolkit/atspi/DBusAsSent.h"

#include <QLineEdit>

#include <climits>

namespace {

const QString Text = QStringLiteral("org.a11y.atspi.Text");

// The first count of the characters as a text.
QString Chars(const QList<uint>& characters, qsizetype count) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.data()), count);
}
const QString EditableText = QStringLiteral("org.a11y.atspi.EditableText");

class AtSpiTextTest : public AtSpiCallsTest {
protected:
    // The inspector's editor, opened on param1 as the user opens it.
    QLineEdit* OpenGridEditor() {
        TStringGrid* grid = InspectorForm->StringGridProperties;
        SetFocusTo(grid);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = grid->InplaceEditor();
        EXPECT_TRUE(editor && editor->isVisible());
        return editor;
    }
    QLineEdit* NameField() const { return InspectorForm->ComboBoxItemSelection->lineEdit(); }
    static std::string Param1() {
        auto* add1 = DesignForm->findChild<RvComponent*>(QStringLiteral("Add1"));
        const RvProperty* property = add1 ? add1->GetElement()->FindProperty("param1") : nullptr;
        return property ? property->GetValue() : "<none>";
    }

    std::string T(const QString& path, const char* member, const QVariantList& args) {
        return Call(path, Text, QLatin1String(member), args);
    }
    std::string E(const QString& path, const char* member, const QVariantList& args) {
        return Call(path, EditableText, QLatin1String(member), args);
    }
    static std::string Quoted(const QString& text) { return '"' + text.toStdString() + '"'; }
};

TEST_F(AtSpiTextTest, OffsetsBoundariesAndEditsOfTheNameField) {
    QLineEdit* field = NameField();
    ASSERT_EQ(field->text(), "Add1");
    field->deselect();
    field->setCursorPosition(4);
    const QString name = PathOf(field);
    const std::string add1 = R"("Add1" 0 4)";
    std::vector<TCase> cases;
    // The word or sentence at the end of the text, by its length, by -1
    // for the end, and by -2 for the caret there: the one the text ends with
    // (Qt's own search for it never ends).
    for (const int offset : {4, -1, -2})
        for (const uint boundary : {1u, 2u, 3u, 4u})
            cases.push_back({name, "Text", "GetTextAtOffset", {offset, U(boundary)}, add1});
    cases.push_back({name, "Text", "GetTextAtOffset", {1, U(0)}, R"("d" 1 2)"});
    cases.push_back({name, "Text", "GetTextAtOffset", {2, U(5)}, add1});
    cases.push_back({name, "Text", "GetTextBeforeOffset", {2, U(0)}, R"("d" 1 2)"});
    cases.push_back({name, "Text", "GetTextAfterOffset", {2, U(0)}, R"("1" 3 4)"});
    cases.push_back({name, "Text", "GetTextAtOffset", {5, U(0)}, R"("" -1 -1)"});
    for (const char* member : {"GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset"}) {
        cases.push_back({name, "Text", member, {2, U(7)}, "InvalidArgs"});
        cases.push_back({name, "Text", member, {2, U(UINT_MAX)}, "InvalidArgs"});
    }
    // Offsets inside the text or at its end.
    cases.push_back({name, "Text", "SetCaretOffset", {4}, "true"});
    cases.push_back({name, "Text", "GetAttributeValue", {4, "weight"}, R"("")"});
    for (const int offset : {-1, 5, INT_MIN, INT_MAX}) {
        cases.push_back({name, "Text", "SetCaretOffset", {offset}, "InvalidArgs"});
        cases.push_back({name, "Text", "GetAttributeValue", {offset, "weight"}, "InvalidArgs"});
    }
    cases.push_back({name, "Text", "GetAttributeRun", {5, false}, "InvalidArgs"});
    cases.push_back({name, "Text", "GetText", {0, -1}, R"("Add1")"});
    cases.push_back({name, "Text", "GetText", {1, 3}, R"("dd")"});
    cases.push_back({name, "Text", "GetText", {3, 1}, R"("")"});
    cases.push_back({name, "Text", "GetText", {5, -1}, "InvalidArgs"});
    cases.push_back({name, "Text", "GetCharacterAtOffset", {1}, "100"}); // 'd'
    cases.push_back({name, "Text", "GetCharacterAtOffset", {4}, "0"});
    cases.push_back({name, "Text", "GetCharacterAtOffset", {-1}, "InvalidArgs"});
    cases.push_back({name, "Text", "GetCharacterExtents", {INT_MAX, U(0)}, "InvalidArgs"});
    cases.push_back({name, "Text", "GetCharacterExtents", {3, U(3)}, "InvalidArgs"});
    cases.push_back({name, "Text", "GetRangeExtents", {2, 2, U(0)}, "-1 -1 0 0"});
    cases.push_back({name, "Text", "GetRangeExtents", {INT_MIN, INT_MAX, U(0)}, "InvalidArgs"});
    cases.push_back({name, "Text", "GetRangeExtents", {3, 1, U(0)}, "InvalidArgs"});
    cases.push_back({name, "Text", "AddSelection", {0, 4}, "true"});
    cases.push_back({name, "Text", "GetSelection", {0}, "0 4"});
    cases.push_back({name, "Text", "AddSelection", {0, 5}, "InvalidArgs"});
    cases.push_back({name, "Text", "SetSelection", {1, 0, 1}, "InvalidArgs"});
    cases.push_back({name, "Text", "RemoveSelection", {0}, "true"});
    cases.push_back({name, "Text", "RemoveSelection", {0}, "InvalidArgs"}); // there is none
    cases.push_back(
        {name, "Text", "GetBoundedRanges", {0, 0, 100, 100, U(0), U(0), U(0)}, "NotSupported"});
    // Edits: positions inside the text.
    cases.push_back({name, "EditableText", "InsertText", {INT_MAX, "x", 1}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "InsertText", {-1, "x", 1}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "DeleteText", {2, 1}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "DeleteText", {0, 5}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "CutText", {0, -1}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "CopyText", {1, -1}, "true"});
    cases.push_back({name, "EditableText", "PasteText", {5}, "InvalidArgs"});
    cases.push_back({name, "EditableText", "PasteText", {0}, "true"});
    Expect(cases);
    EXPECT_EQ(field->text(), "dd1Add1");

    // Inserted as sent, cut at the length where that is shorter: AT-SPI
    // counts bytes of UTF-8, or -1 for all.
    EXPECT_EQ(E(name, "SetTextContents", {"Add1"}), "true");
    const struct {
        QVariantList args;
        const char* text;
    } inserts[] = {{{4, "23", 1}, "Add12"},
                   {{0, QStringLiteral("\u00e9"), 2}, "\u00e9Add12"},
                   {{6, "xyz", -1}, "\u00e9Add12xyz"},
                   {{0, "", 1000}, "\u00e9Add12xyz"},
                   {{0, QStringLiteral("\U0001F600\U0001F600"), 1}, "\U0001F600\u00e9Add12xyz"}};
    for (const auto& insert : inserts) {
        EXPECT_EQ(E(name, "InsertText", insert.args), "true");
        EXPECT_EQ(field->text(), QString::fromUtf8(insert.text));
    }
    // The character itself, not its first byte.
    EXPECT_EQ(T(name, "GetCharacterAtOffset", {1}), "233");
}

// Every offset in and out counts characters: a character outside the Basic
// Multilingual Plane is one, read whole and never split by an edit, on the
// inspector's editor (whose edits reach the element at once) and on the
// name field.
TEST_F(AtSpiTextTest, CharactersOutsideTheBasicPlaneCountAsOne) {
    const QString smile = QStringLiteral("\U0001F600");
    const QString texts[] = {QStringLiteral("a\U0001F600b"), QStringLiteral("\U0001F600"),
                             QStringLiteral("\U0001F600\U0001F600x"),
                             QStringLiteral("\u00e9\U00010348\U0001F600")};
    QLineEdit* editor = OpenGridEditor();
    ASSERT_NE(editor, nullptr);
    for (QLineEdit* field : {editor, NameField()}) {
        const QString path = PathOf(field);
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString() + (field == editor ? " in the editor" : " named"));
            const QList<uint> characters = text.toUcs4();
            const int count = int(characters.size());
            ASSERT_EQ(E(path, "SetTextContents", {text}), "true");
            if (field == editor) {
                EXPECT_EQ(Param1(), text.toStdString());
            }
            const auto property = Call(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("Get"), {Text, "CharacterCount"});
            EXPECT_EQ(property, std::to_string(count));
            EXPECT_EQ(T(path, "GetText", {0, -1}), Quoted(text));
            EXPECT_EQ(T(path, "GetText", {count + 1, -1}), "InvalidArgs");
            for (int i = 0; i < count; ++i) {
                const QString one = Chars(characters.sliced(i), 1);
                const std::string whole =
                    Quoted(one) + ' ' + std::to_string(i) + ' ' + std::to_string(i + 1);
                EXPECT_EQ(T(path, "GetText", {i, i + 1}), Quoted(one)) << i;
                EXPECT_EQ(T(path, "GetCharacterAtOffset", {i}), std::to_string(characters[i]));
                EXPECT_EQ(T(path, "GetTextAtOffset", {i, U(0)}), whole) << i;
                EXPECT_EQ(T(path, "SetCaretOffset", {i + 1}), "true");
                EXPECT_EQ(field->cursorPosition(), Chars(characters, i + 1).size());
                EXPECT_EQ(T(path, "GetCaretOffset", {}), std::to_string(i + 1));
                EXPECT_EQ(T(path, "SetSelection", {0, i, i + 1}), "true");
                EXPECT_EQ(field->selectedText(), one);
                EXPECT_EQ(T(path, "GetSelection", {0}),
                          std::to_string(i) + ' ' + std::to_string(i + 1));
                EXPECT_EQ(T(path, "RemoveSelection", {0}), "true");
                // Its extents, asked back at their middle, are that character.
                const QStringList box =
                    QString::fromStdString(T(path, "GetCharacterExtents", {i, U(0)})).split(' ');
                ASSERT_EQ(box.size(), 4);
                EXPECT_GT(box[2].toInt(), 0);
                EXPECT_EQ(T(path, "GetOffsetAtPoint",
                            {box[0].toInt() + box[2].toInt() / 2,
                             box[1].toInt() + box[3].toInt() / 2, U(0)}),
                          std::to_string(i));
            }
            // Insert and delete at every offset: the rest stays whole.
            for (int i = 0; i <= count; ++i) {
                QList<uint> inserted = characters;
                inserted.insert(i, smile.toUcs4().first());
                const QString expected = Chars(inserted, inserted.size());
                EXPECT_EQ(E(path, "InsertText", {i, smile, 4}), "true");
                EXPECT_EQ(field->text(), expected) << i;
                EXPECT_EQ(E(path, "DeleteText", {i, i + 1}), "true");
                EXPECT_EQ(field->text(), text) << i;
            }
            for (int i = 0; i < count; ++i) {
                QList<uint> rest = characters;
                rest.remove(i);
                EXPECT_EQ(E(path, "DeleteText", {i, i + 1}), "true");
                EXPECT_EQ(field->text(), Chars(rest, rest.size())) << i;
                EXPECT_EQ(E(path, "SetTextContents", {text}), "true");
            }
            if (field == editor) {
                EXPECT_EQ(Param1(), text.toStdString());
            }
        }
    }
}

// A text that starts with U+FEFF (a zero-width no-break space) is edited in
// as sent, that character included, on the inspector's editor (and so into
// the element) and on the name field: Qt's decoding of a received call drops
// it there, and an edit made without it must not be reported as made.
TEST_F(AtSpiTextTest, ALeadingZeroWidthNoBreakSpaceIsEditedInAsSent) {
    if (!ReceivedStringsAreKnown())
        GTEST_SKIP() << "this Qt keeps no received message: a leading U+FEFF is lost";
    const QString mark(QChar(0xFEFF));
    const struct {
        const char* member;
        QVariantList args;
        QString text; // the field's text after the edit
    } edits[] = {
        {"SetTextContents", {mark + "abc"}, mark + "abc"},
        {"InsertText", {0, mark + "x", -1}, mark + "x" + mark + "abc"},
        {"SetTextContents", {mark + mark}, mark + mark},
        {"SetTextContents", {"abc"}, "abc"},
        {"InsertText", {0, mark, 1}, mark + "abc"},
        {"InsertText", {2, mark + mark, 1}, mark + "a" + mark + "bc"},
        {"SetTextContents", {mark}, mark},
    };
    QLineEdit* editor = OpenGridEditor();
    ASSERT_NE(editor, nullptr);
    for (QLineEdit* field : {editor, NameField()}) {
        const QString path = PathOf(field);
        for (const auto& edit : edits) {
            SCOPED_TRACE(std::string(edit.member) + " to " + edit.text.toStdString() +
                         (field == editor ? " in the editor" : " named"));
            EXPECT_EQ(E(path, edit.member, edit.args), "true");
            EXPECT_EQ(field->text(), edit.text);
            const auto count = Call(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {Text, "CharacterCount"});
            EXPECT_EQ(count, std::to_string(edit.text.size()));
            if (field == editor) {
                EXPECT_EQ(Param1(), edit.text.toStdString());
            }
        }
    }
}

// The extents of any range of a long value come in time, measured on the
// laid-out line and clipped to the field, however long the range; a value
// longer than the name field keeps is refused, not cut.
TEST_F(AtSpiTextTest, LongValuesAreMeasuredInTimeAndKeptWholeOrRefused) {
    const QString value = QStringLiteral("0123456789").repeated(20000);
    QLineEdit* editor = OpenGridEditor();
    ASSERT_NE(editor, nullptr);
    const QString path = PathOf(editor);
    ASSERT_EQ(E(path, "SetTextContents", {value}), "true");
    EXPECT_EQ(Param1().size(), value.size());
    const QRect field(editor->mapToGlobal(QPoint()), editor->size());
    constexpr int SecondMs = 1000;
    for (const auto& [from, to] : {std::pair{0, 10000}, {0, 1000}, {0, -1}, {150000, 200000}}) {
        SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to));
        QElapsedTimer clock;
        clock.start();
        const QStringList box =
            QString::fromStdString(T(path, "GetRangeExtents", {from, to, U(0)})).split(' ');
        EXPECT_LT(clock.elapsed(), SecondMs);
        ASSERT_EQ(box.size(), 4);
        const QRect extents(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
        EXPECT_TRUE(field.contains(extents.topLeft()));
        EXPECT_LE(extents.right(), field.right());
        EXPECT_GT(extents.height(), 0);
    }
    // The caret at the start: the first characters fill the field from its
    // left, those far along lie beyond its right edge.
    EXPECT_EQ(T(path, "SetCaretOffset", {0}), "true");
    const QStringList start =
        QString::fromStdString(T(path, "GetRangeExtents", {0, 10000, U(0)})).split(' ');
    ASSERT_EQ(start.size(), 4);
    EXPECT_GT(start[2].toInt(), editor->width() / 2);
    const QStringList far =
        QString::fromStdString(T(path, "GetRangeExtents", {100000, 100010, U(0)})).split(' ');
    ASSERT_EQ(far.size(), 4);
    EXPECT_EQ(far[2], "0");

    QLineEdit* name = NameField();
    const QString named = PathOf(name);
    EXPECT_EQ(E(named, "SetTextContents", {value}), "false");
    EXPECT_EQ(name->text(), "Add1");
    EXPECT_EQ(E(named, "InsertText", {4, value.left(name->maxLength()), -1}), "false");
    EXPECT_EQ(name->text(), "Add1");
    EXPECT_EQ(E(named, "SetTextContents", {value.left(name->maxLength())}), "true");
    EXPECT_EQ(name->text().size(), name->maxLength());
    QElapsedTimer clock;
    clock.start();
    EXPECT_NE(T(named, "GetRangeExtents", {0, -1, U(0)}), "InvalidArgs");
    EXPECT_LT(clock.elapsed(), SecondMs);
}

} // namespace
