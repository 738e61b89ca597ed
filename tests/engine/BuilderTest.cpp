/*
 * Checks how RvElementBuilderTest hands out its elements through First and Next, who owns them,
 * and which properties the five catalogue elements hold. Build fills the builder, First starts a
 * walk and Next carries it on until null marks the end. The raw pointers received belong to the
 * test, so they go straight into a Keeper or into the fixture's vector of unique_ptr. The walk
 * tests replay scripted calls and compare names, while the catalogue tests compare one full walk
 * with hand-written rows by position, so the order of elements and of rows matters.
 */
#include "engine/IFEng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Takes ownership of every element a builder hands out, as the palette does.
// A second walk hands out the same objects, so each is kept once; the name an
// element had when first received must keep leading to that object.
class Keeper {
public:
    // Returns the element's "name" value, or "null".
    std::string Receive(RvElement* element) {
        // Null is a normal answer at the end of a walk or before Build, so it becomes a label that
        // a case can list, and nothing is stored.
        if (element == nullptr) {
            return "null";
        }
        // operator[] creates an empty slot the first time a pointer is seen, and only an empty
        // slot is filled. Resetting a filled slot to the pointer it already holds would delete the
        // element and leave the slot dangling.
        auto& slot = FOwned[element];
        if (!slot) {
            slot.reset(element);
        }
        const RvProperty* name = element->FindProperty("name");
        const std::string label = name != nullptr ? name->GetValue() : "?";
        // emplace leaves an existing entry alone, so the map keeps the first object seen under a
        // label. When a second walk returns "Add", nothing is inserted and the check passes only
        // if the pointer equals the stored one.
        const auto [it, inserted] = FByName.emplace(label, element);
        EXPECT_TRUE(inserted || it->second == element)
            << label << " came back as a different object";
        return label;
    }
    // Walks the builder once more so that elements a partial walk passed over
    // are owned (and freed) too.
    void TakeAll(RvElementBuilder& builder) {
        for (RvElement* e = builder.First(); e != nullptr; e = builder.Next()) {
            Receive(e);
        }
    }
    // The pointer is borrowed, as the Keeper goes on owning the element. Null means that nothing
    // was received under exactly this name; unlike FindProperty, the map is case-sensitive.
    RvElement* ByName(const std::string& name) const {
        const auto it = FByName.find(name);
        return it == FByName.end() ? nullptr : it->second;
    }

private:
    std::map<RvElement*, std::unique_ptr<RvElement>> FOwned;
    std::map<std::string, RvElement*> FByName;
};

enum class Call { First, Next };

// One scripted walk: results[i] is the label expected from calls[i], so both lists need the same
// length.
struct WalkCase {
    const char* what;
    bool build;
    std::vector<Call> calls;
    std::vector<std::string> results;
};

constexpr Call F = Call::First;
constexpr Call N = Call::Next;

TEST(BuilderWalk, FollowsTheCursor) {
    // In the second case the first Next yields null and the next one "Sub", so the script never
    // receives "Add". In the third, F N N reaches "Mul", and the following F goes back to "Add"
    // although "Pipe" and "View" were not visited.
    const WalkCase cases[] = {
        {"full walk, then null on every further Next",
         true,
         {F, N, N, N, N, N, N, N},
         {"Add", "Sub", "Mul", "Pipe", "View", "null", "null", "null"}},
        {"Next before any First passes Add over",
         true,
         {N, N, N, N, N, N},
         {"null", "Sub", "Mul", "Pipe", "View", "null"}},
        {"First restarts a walk half-way",
         true,
         {F, N, N, F, N},
         {"Add", "Sub", "Mul", "Add", "Sub"}},
        {"a second full walk gives the same objects",
         true,
         {F, N, N, N, N, N, F, N, N, N, N, N},
         {"Add", "Sub", "Mul", "Pipe", "View", "null", "Add", "Sub", "Mul", "Pipe", "View",
          "null"}},
        {"First after running past the end",
         true,
         {F, N, N, N, N, N, N, N, N, N, F},
         {"Add", "Sub", "Mul", "Pipe", "View", "null", "null", "null", "null", "null", "Add"}},
        {"nothing before Build",
         false,
         {F, N, N, N, N, F},
         {"null", "null", "null", "null", "null", "null"}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared ahead of the builder and therefore destroyed after it, so the elements are
        // freed when the builder is already gone.
        Keeper keeper;
        RvElementBuilderTest builder;
        if (c.build) {
            builder.Build();
        }
        std::vector<std::string> results;
        for (const Call call : c.calls) {
            results.push_back(keeper.Receive(call == F ? builder.First() : builder.Next()));
        }
        EXPECT_EQ(results, c.results);
        // Runs after the comparison because it moves the builder's cursor. In the case that only
        // calls Next, this is where "Add" gets its owner; without Build, First returns null and
        // the loop ends at once.
        keeper.TakeAll(builder);
        builder.Finish();
    }
}

TEST(BuilderWalk, ElementsOutliveTheBuilder) {
    Keeper keeper;
    {
        // Held through the base class and confined to this block, so the builder is destroyed
        // before the elements are read, changed and cloned below.
        std::unique_ptr<RvElementBuilder> builder = std::make_unique<RvElementBuilderTest>();
        builder->Build();
        keeper.TakeAll(*builder);
        builder->Finish();
    }
    for (const char* name : {"Add", "Sub", "Mul", "Pipe", "View"}) {
        SCOPED_TRACE(name);
        RvElement* element = keeper.ByName(name);
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(element->SetPropertyByName("width", "70"));
        EXPECT_EQ(element->FindProperty("WIDTH")->GetValueAsInteger(), 70);
        // The clone is a temporary that lives until the end of the statement, long enough for its
        // property to be read.
        EXPECT_EQ(element->Clone()->FindProperty("name")->GetValue(), name);
    }
}

TEST(BuilderWalk, EachBuilderMakesItsOwnElements) {
    Keeper first;
    Keeper second;
    RvElementBuilderTest a;
    RvElementBuilderTest b;
    a.Build();
    b.Build();
    first.TakeAll(a);
    second.TakeAll(b);
    for (const char* name : {"Add", "Sub", "Mul", "Pipe", "View"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(first.ByName(name), nullptr);
        EXPECT_NE(first.ByName(name), second.ByName(name));
    }
    // Both elements start with param1 at "1". Distinct addresses would not rule out properties
    // shared between them, so a write to one is followed by a read from the other.
    EXPECT_TRUE(first.ByName("Add")->SetPropertyByName("param1", "5"));
    EXPECT_EQ(second.ByName("Add")->FindProperty("param1")->GetValue(), "1");
}

// --- Catalogue contents ----------------------------------------------------

struct CatalogueRow {
    std::uint8_t kind;
    const char* name;
    const char* value;
    bool visible;
    bool editable;
};

struct CatalogueElement {
    const char* name;
    std::vector<CatalogueRow> rows;
};

// Gives the six leading rows that the expected elements share, in the order in which the
// properties must appear. Of these only "name" is visible, and none is editable.
std::vector<CatalogueRow> Common(const char* page, const char* sheet, const char* name,
                                 const char* width, const char* height) {
    return {
        {3, "page", page, false, false},   {3, "sheet", sheet, false, false},
        {3, "name", name, true, false},    {3, "image", "", false, false},
        {1, "width", width, false, false}, {1, "height", height, false, false},
    };
}

// Lists the elements in walk order, as the test pairs them with the received ones by index. "Add"
// has two parameter rows after the common ones, which makes eight; the others have six.
std::vector<CatalogueElement> ExpectedCatalogue() {
    auto add = Common("Function", "Simple", "Add", "50", "50");
    add.push_back({1, "param1", "1", true, true});
    add.push_back({1, "param2", "2", true, true});
    return {
        {"Add", add},
        {"Sub", Common("Function", "Simple", "Sub", "50", "50")},
        {"Mul", Common("Function", "Complex", "Mul", "50", "50")},
        {"Pipe", Common("Pipes", "Standard", "Pipe", "35", "50")},
        {"View", Common("Views", "Standard", "View", "60", "60")},
    };
}

class Catalogue : public ::testing::Test {
protected:
    // Runs anew for each test of the fixture. The builder is local, so the tests work on elements
    // that have outlived it. One walk is enough, and a second would give the same pointers a
    // second owner.
    void SetUp() override {
        RvElementBuilderTest builder;
        builder.Build();
        for (RvElement* e = builder.First(); e != nullptr; e = builder.Next()) {
            elements.emplace_back(e);
        }
        builder.Finish();
    }

    std::vector<std::unique_ptr<RvElement>> elements;
};

TEST_F(Catalogue, EveryElementHoldsExactlyItsRows) {
    const auto expected = ExpectedCatalogue();
    ASSERT_EQ(elements.size(), expected.size());
    for (std::size_t e = 0; e < expected.size(); ++e) {
        SCOPED_TRACE(expected[e].name);
        const RvElement& element = *elements[e];
        // Applied to a reference to a polymorphic object, typeid yields the class the object
        // really has, not the declared RvElement.
        EXPECT_EQ(typeid(element), typeid(RvElementTest));
        ASSERT_EQ(element.PropertyCount(), static_cast<std::int32_t>(expected[e].rows.size()));
        for (std::size_t r = 0; r < expected[e].rows.size(); ++r) {
            const CatalogueRow& row = expected[e].rows[r];
            SCOPED_TRACE(row.name);
            const RvProperty* p = element.GetProperty(static_cast<std::int32_t>(r));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetKind(), row.kind);
            EXPECT_EQ(p->GetName(), row.name);
            EXPECT_EQ(p->GetValue(), row.value);
            EXPECT_EQ(p->IsVisible(), row.visible);
            EXPECT_EQ(p->IsEditable(), row.editable);
            // Lookup must return the very object at this position, which also shows that no
            // earlier property has the same name.
            EXPECT_EQ(element.FindProperty(row.name), p);
        }
    }
}

TEST_F(Catalogue, EveryElementOffersTheFourCommands) {
    for (const auto& element : elements) {
        SCOPED_TRACE(element->FindProperty("name")->GetValue());
        EXPECT_EQ(element->GetCommandName(0), "Execute");
        EXPECT_EQ(element->GetCommandName(1), "Edit");
        EXPECT_EQ(element->GetCommandName(2), "Translate");
        EXPECT_EQ(element->GetCommandName(3), "Randomize");
        EXPECT_EQ(element->GetCommandName(4), "");
    }
}

TEST_F(Catalogue, SizesAndParametersReadAsNumbers) {
    const struct {
        std::size_t element;
        const char* property;
        std::int32_t value;
    } cases[] = {
        {0, "width", 50}, {0, "height", 50}, {0, "param1", 1}, {0, "param2", 2},
        {1, "width", 50}, {1, "height", 50}, {2, "width", 50}, {2, "height", 50},
        {3, "width", 35}, {3, "height", 50}, {4, "width", 60}, {4, "height", 60},
    };
    // The cases index the vector directly, from 0 for "Add" to 4 for "View", so a wrong count has
    // to stop the test here.
    ASSERT_EQ(elements.size(), 5u);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.element) + " " + c.property);
        const RvProperty* p = elements[c.element]->FindProperty(c.property);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetValueAsInteger(), c.value);
    }
}

} // namespace
