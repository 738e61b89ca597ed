/*
 * Checks how an element stores its properties, finds them by name, names its commands and clones
 * itself. Most tests fill an element from a list of rows, act on it, and compare a Snapshot taken
 * through the public interface with the rows expected. Lookups must take the first match whatever
 * the case, and failed calls must leave the rows untouched. The clone tests look at the class of
 * the copy, its independence and its lifetime. Two subclasses at the end override GetProperty to
 * show that lookup and Clone go through the virtual operations and read the count afresh.
 */
#include "engine/IFEng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

const std::string LongName = "abcdefghijklmnopqrstuvwxyz0123456789ABCD"; // 40 characters
// Keeps the 26 letters and "01234", which makes 31 characters. LongName has to be defined above,
// since constants in one source file are initialised in order of definition.
const std::string LongNameCut = LongName.substr(0, 31);

// Holds its own strings, so a snapshot keeps the old state while the element it came from is
// changed or destroyed.
struct Row {
    std::uint8_t kind;
    std::string name;
    std::string value;
    bool visible;
    bool editable;
};

// Reads through PropertyCount and the virtual GetProperty, so a subclass's override shows up in
// the rows. GetProperty must not return null for an index below the count, as the result is
// dereferenced unchecked.
std::vector<Row> Snapshot(const RvElement& element) {
    std::vector<Row> rows;
    for (std::int32_t i = 0; i < element.PropertyCount(); ++i) {
        const RvProperty* p = element.GetProperty(i);
        rows.push_back(
            {p->GetKind(), p->GetName(), p->GetValue(), p->IsVisible(), p->IsEditable()});
    }
    return rows;
}

void ExpectSameRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
    // Protects the indexing below. A failed ASSERT leaves only this helper, so the calling test
    // carries on after it.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].value, expected[i].value);
        EXPECT_EQ(actual[i].visible, expected[i].visible);
        EXPECT_EQ(actual[i].editable, expected[i].editable);
    }
}

// The class a copy really has (typeid through the pointer, kept out of line).
const std::type_info& DynamicType(const std::unique_ptr<RvElement>& element) {
    // The pointer must not be null. Binding a reference keeps the object whole, where a copy by
    // value would slice it down to RvElement. The type_info returned stays valid after the element
    // is gone.
    const RvElement& object = *element;
    return typeid(object);
}

// Appends one new property per row and passes its ownership to the element. The constructor may
// shorten the name, so a row and the property made from it can differ there.
void Fill(RvElement& element, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        element.AddProperty(
            std::make_unique<RvProperty>(r.kind, r.name, r.value, r.visible, r.editable));
    }
}

// An element shaped like a catalogue element, with a second "width" appended
// after the first and a name longer than a property can keep.
class ElementFixture : public ::testing::Test {
protected:
    void SetUp() override { Fill(element, rows); }

    // The tests below rely on these positions: 0 is "name", 1 the "width" that lookups find, 2
    // "param1", 3 the "width" hidden behind it, and 4 the long name. The row keeps all 40
    // characters, while the element holds the cut name.
    const std::vector<Row> rows = {
        {3, "name", "Add", true, false},   {1, "width", "50", false, false},
        {1, "param1", "1", true, true},    {1, "width", "99", true, true},
        {3, LongName, "long", true, true},
    };
    RvElementTest element;
};

TEST_F(ElementFixture, PropertiesStayInTheOrderOfAdding) {
    EXPECT_EQ(element.PropertyCount(), 5);
    std::vector<Row> expected = rows;
    expected[4].name = LongNameCut;
    ExpectSameRows(Snapshot(element), expected);
}

TEST_F(ElementFixture, GetPropertyOutsideTheListIsNullAndSetChangesNothing) {
    const auto before = Snapshot(element);
    // With five properties, 5 is the first index past the end. The extreme values would expose a
    // bounds check that overflows or mishandles negative numbers.
    for (const std::int32_t index : {-1, 5, 6, Int32Min, Int32Max}) {
        SCOPED_TRACE("index " + std::to_string(index));
        EXPECT_EQ(element.GetProperty(index), nullptr);
        EXPECT_FALSE(element.SetPropertyValue(index, "changed"));
    }
    ExpectSameRows(Snapshot(element), before);
}

TEST_F(ElementFixture, SetPropertyValueIgnoresTheEditableFlag) {
    // Makes sure that the property really is read-only by its flag; otherwise the successful
    // writes below would prove nothing.
    ASSERT_FALSE(element.GetProperty(0)->IsEditable());
    EXPECT_TRUE(element.SetPropertyValue(0, "Add7"));
    EXPECT_EQ(element.GetProperty(0)->GetValue(), "Add7");
    EXPECT_TRUE(element.SetPropertyByName("name", ""));
    EXPECT_EQ(element.GetProperty(0)->GetValue(), "");
}

struct LookupCase {
    std::string name;
    std::int32_t position; // -1: no property has this name
};

TEST_F(ElementFixture, LookupByNameFindsTheFirstMatchIgnoringCase) {
    const LookupCase cases[] = {
        {"name", 0},
        {"NAME", 0},
        {"nAmE", 0},
        {"width", 1}, // the first of the two
        {"WIDTH", 1},
        {"Param1", 2},
        {LongNameCut, 4},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 4}, // the cut name in capitals
        {LongName, -1},                         // the given name is not cut
        {LongNameCut + "5", -1},
        {"", -1},
        {"nam", -1},
        {"names", -1},
        {"width ", -1},
        {" width", -1},
        {"param", -1},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE("looking up \"" + c.name + "\"");
        // Taken anew for each case because the element is not reset, so values written by earlier
        // cases are still there. After "name", "NAME" and "nAmE", for example, position 0 holds
        // "new nAmE".
        const auto before = Snapshot(element);
        if (c.position < 0) {
            EXPECT_EQ(element.FindProperty(c.name), nullptr);
            EXPECT_FALSE(element.SetPropertyByName(c.name, "new"));
            ExpectSameRows(Snapshot(element), before);
            continue;
        }
        EXPECT_EQ(element.FindProperty(c.name), element.GetProperty(c.position));
        EXPECT_TRUE(element.SetPropertyByName(c.name, "new " + c.name));
        auto expected = before;
        // Only the row at the found position may change. For "width" that is position 1, so the
        // second "width" at position 3 must still read "99".
        expected[static_cast<std::size_t>(c.position)].value = "new " + c.name;
        ExpectSameRows(Snapshot(element), expected);
    }
}

TEST_F(ElementFixture, AddingADuplicateNameAppendsWithoutShadowingTheFirst) {
    const std::int32_t count = element.PropertyCount();
    auto extra = std::make_unique<RvProperty>(1, "WIDTH", "7", false, false);
    // Noted before the move, which leaves extra empty. The element takes over the same object, so
    // the pointer stays usable for the checks below.
    RvProperty* const added = extra.get();
    element.AddProperty(std::move(extra));

    EXPECT_EQ(element.PropertyCount(), count + 1);
    // count was 5 before the call, so the new property must sit at index 5, behind both existing
    // widths. Writing "51" by name then reaches position 1 and leaves the "7" here alone.
    EXPECT_EQ(element.GetProperty(count), added);
    EXPECT_EQ(element.FindProperty("width"), element.GetProperty(1));
    EXPECT_TRUE(element.SetPropertyByName("width", "51"));
    EXPECT_EQ(element.GetProperty(1)->GetValue(), "51");
    EXPECT_EQ(added->GetValue(), "7");
}

struct CommandCase {
    std::int32_t index;
    const char* plain;   // RvElement
    const char* catalog; // RvElementTest
};

TEST(ElementCommands, NamesByClassAndIndex) {
    // A plain RvElement answers with an empty name for each index listed, while RvElementTest
    // names 0 to 3 and gives an empty name on either side of that range.
    const CommandCase cases[] = {
        {0, "", "Execute"}, {1, "", "Edit"}, {2, "", "Translate"}, {3, "", "Randomize"},
        {4, "", ""},        {-1, "", ""},    {Int32Min, "", ""},   {Int32Max, "", ""},
    };
    const RvElement plain;
    const RvElementTest catalog;
    for (const CommandCase& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        EXPECT_EQ(plain.GetCommandName(c.index), c.plain);
        EXPECT_EQ(catalog.GetCommandName(c.index), c.catalog);
    }
}

TEST_F(ElementFixture, ExecuteCommandChangesNothing) {
    const auto before = Snapshot(element);
    for (const std::int32_t index : {Int32Min, -1, 0, 1, 2, 3, 4, Int32Max}) {
        element.ExecuteCommand(index);
        // The qualified call switches off virtual dispatch, so the base class version is run on
        // the same object as well.
        static_cast<RvElement&>(element).RvElement::ExecuteCommand(index);
    }
    ExpectSameRows(Snapshot(element), before);
}

// --- Clone -----------------------------------------------------------------

TEST_F(ElementFixture, CloneOfACatalogueElementIsAnIndependentRvElementTest) {
    const auto expected = Snapshot(element);
    std::unique_ptr<RvElement> copy = element.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(DynamicType(copy), typeid(RvElementTest));
    ExpectSameRows(Snapshot(*copy), expected);
    // Goes one index past the last named command, so the empty answer is compared too.
    for (std::int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(copy->GetCommandName(i), element.GetCommandName(i));
    }

    // Every property is a distinct object, and the copy's names lead to its own.
    for (std::int32_t i = 0; i < element.PropertyCount(); ++i) {
        EXPECT_NE(copy->GetProperty(i), element.GetProperty(i)) << "position " << i;
    }
    EXPECT_EQ(copy->FindProperty("WIDTH"), copy->GetProperty(1));
    EXPECT_EQ(copy->FindProperty(LongNameCut), copy->GetProperty(4));

    // A change on either side stays on that side.
    EXPECT_TRUE(copy->SetPropertyByName("param1", "copy"));
    // The two writes go to different properties, so each side can be checked for the value it must
    // have kept: "1" for the source's param1 and "50" for the copy's width.
    EXPECT_TRUE(element.SetPropertyByName("width", "source"));
    EXPECT_EQ(element.FindProperty("param1")->GetValue(), "1");
    EXPECT_EQ(copy->FindProperty("width")->GetValue(), "50");

    // Adding to the copy does not reach the source.
    copy->AddProperty(std::make_unique<RvProperty>(1, "extra", "", false, false));
    EXPECT_EQ(element.PropertyCount(), 5);
    EXPECT_EQ(element.FindProperty("extra"), nullptr);
}

TEST(ElementClone, CopyOutlivesItsSource) {
    auto source = std::make_unique<RvElementTest>();
    Fill(*source, {{3, "name", "Sub", true, false}, {1, "height", "50", false, false}});
    const std::unique_ptr<RvElement> copy = source->Clone();
    // Destroys the source before the copy is first read. The expected rows are written out below
    // because there is nothing left to compare with.
    source.reset();

    ExpectSameRows(Snapshot(*copy),
                   {{3, "name", "Sub", true, false}, {1, "height", "50", false, false}});
    EXPECT_TRUE(copy->SetPropertyByName("HEIGHT", "70"));
    EXPECT_EQ(copy->FindProperty("height")->GetValueAsInteger(), 70);
}

TEST(ElementClone, CopyHasTheClassOfTheCloneOperation) {
    // Inherits the Clone of RvElementTest, so its copy is expected to be an RvElementTest and not
    // an Inheriting.
    struct Inheriting : RvElementTest {}; // does not override Clone

    const RvElement plain;
    const RvElementTest catalog;
    const Inheriting inheriting;
    const struct {
        const char* what;
        // Refers to the locals above instead of copying them, which keeps their real classes.
        // Clone is called through this base reference, so virtual dispatch picks the version.
        const RvElement& source;
        const std::type_info& copyType;
    } cases[] = {
        {"RvElement", plain, typeid(RvElement)},
        {"RvElementTest", catalog, typeid(RvElementTest)},
        {"subclass without its own Clone", inheriting, typeid(RvElementTest)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<RvElement> copy = c.source.Clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), &c.source);
        EXPECT_EQ(DynamicType(copy), c.copyType);
        EXPECT_EQ(copy->PropertyCount(), 0);
    }
}

TEST(ElementClone, PlainElementCopiesItsPropertiesToo) {
    RvElement source;
    // The two names are equal when case is ignored. Both must arrive in the copy, which a copy
    // made by looking names up would not manage, as it would find the first one twice.
    Fill(source, {{1, "a", "1", false, true}, {3, "A", "2", true, false}});
    const std::unique_ptr<RvElement> copy = source.Clone();
    EXPECT_EQ(DynamicType(copy), typeid(RvElement));
    ExpectSameRows(Snapshot(*copy), Snapshot(source));
    EXPECT_NE(copy->GetProperty(0), source.GetProperty(0));
    EXPECT_NE(copy->GetProperty(1), source.GetProperty(1));
}

// A subclass that presents a substitute at position 0 and refuses to write
// properties that are not editable: lookups and Clone must go through both
// virtual operations instead of the list behind them.
class PresentingElement : public RvElement {
public:
    PresentingElement() : FSubstitute(3, "shown", "substitute", true, false) {}

    // Replaces only what is presented at position 0; the stored property stays in the list and
    // still counts in PropertyCount. For an empty list, index 0 would therefore still give the
    // substitute.
    RvProperty* GetProperty(std::int32_t index) const override {
        return index == 0 ? &FSubstitute : RvElement::GetProperty(index);
    }
    bool SetPropertyValue(std::int32_t index, std::string_view value) override {
        // Asks the base class, so the editable flag checked at position 0 is that of the stored
        // property, not of the substitute. An index outside the list gives null and ends in false
        // before anything is written.
        const RvProperty* p = RvElement::GetProperty(index);
        return p != nullptr && p->IsEditable() && RvElement::SetPropertyValue(index, value);
    }

private:
    // Mutable because the const GetProperty hands out a pointer through which the property can be
    // changed.
    mutable RvProperty FSubstitute;
};

TEST(ElementVirtuals, LookupsAndCloneGoThroughTheOverrides) {
    PresentingElement element;
    Fill(element, {{3, "stored", "hidden", false, false},
                   {1, "locked", "1", true, false},
                   {1, "open", "2", true, true}});

    // The name is matched against the list, where position 0 is still "stored", but the object is
    // fetched through the override. So "STORED" leads to a property that calls itself "shown".
    EXPECT_EQ(element.FindProperty("STORED"), element.GetProperty(0));
    EXPECT_EQ(element.FindProperty("stored")->GetValue(), "substitute");
    EXPECT_FALSE(element.SetPropertyByName("locked", "9"));
    EXPECT_EQ(element.GetProperty(1)->GetValue(), "1");
    EXPECT_TRUE(element.SetPropertyByName("open", "9"));
    EXPECT_EQ(element.GetProperty(2)->GetValue(), "9");

    const std::unique_ptr<RvElement> copy = element.Clone();
    // PresentingElement has no Clone of its own, so the copy is a plain RvElement. Its row 0 is
    // the substitute, because Clone reads through the override too.
    EXPECT_EQ(DynamicType(copy), typeid(RvElement));
    ExpectSameRows(Snapshot(*copy), {{3, "shown", "substitute", true, false},
                                     {1, "locked", "1", true, false},
                                     {1, "open", "9", true, true}});
    // The copy's list is named after what it copied.
    EXPECT_EQ(copy->FindProperty("stored"), nullptr);
    EXPECT_EQ(copy->FindProperty("shown"), copy->GetProperty(0));
}

// A subclass that completes itself the first time its last property is read:
// Clone must notice the count growing while it copies.
class GrowingElement : public RvElement {
public:
    RvProperty* GetProperty(std::int32_t index) const override {
        if (!FGrown && index == PropertyCount() - 1) {
            // Set before the append, so that a GetProperty call made while adding could not append
            // again. The flag is mutable because this method is const.
            FGrown = true;
            const_cast<GrowingElement*>(this)->AddProperty(
                std::make_unique<RvProperty>(1, "late", "3", false, false));
        }
        // Reads the list only after the append, so the result comes from the list as it now
        // stands.
        return RvElement::GetProperty(index);
    }

private:
    mutable bool FGrown = false;
};

TEST(ElementVirtuals, CloneReadsThePropertyCountOnEveryStep) {
    // Not const, so the const_cast in GetProperty may modify it. With two properties, reading
    // index 1 appends "late" and raises the count to 3. A Clone that had stored the count of 2
    // beforehand would miss it.
    GrowingElement element;
    Fill(element, {{1, "early", "1", false, false}, {1, "middle", "2", false, false}});
    const std::unique_ptr<RvElement> copy = element.Clone();
    ExpectSameRows(Snapshot(*copy), {{1, "early", "1", false, false},
                                     {1, "middle", "2", false, false},
                                     {1, "late", "3", false, false}});
}

} // namespace
