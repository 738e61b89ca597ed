/*
 * Checks a single property: how its text value is read as an integer, and what the constructor and
 * Clone keep. The integer tests feed tables of text and expected number through one parameterised
 * test, grouped into decimal, hexadecimal and rejected forms. Text that is malformed or out of
 * range must read as 0, so the result alone cannot tell a failure from a real zero. The other
 * tests cover the 31-character limit on names, the private copy of the value, and clones that
 * match their original.
 */
#include "engine/IFEng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

struct IntegerCase {
    const char* text;
    std::int32_t expected;
};

// Has no members of its own; it exists so that the three tables below can feed the same TEST_P.
class ValueAsIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ValueAsIntegerTest, ReadsOnlyTheAcceptedForm) {
    const IntegerCase& c = GetParam();
    const RvProperty property(1, "width", c.text, false, false);
    EXPECT_EQ(property.GetValueAsInteger(), c.expected) << "value text: \"" << c.text << "\"";
}

// Leading spaces, one sign and any number of leading zeros are accepted, so the limit is on the
// number and not on its length. Values outside 32 bits must give 0 instead of wrapping: 4294967295
// would wrap to -1. The negative side reaches one further, so -2147483648 is read while 2147483648
// is not.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ValueAsIntegerTest,
    ::testing::Values(IntegerCase{"50", 50}, IntegerCase{"   42", 42}, IntegerCase{"+7", 7},
                      IntegerCase{"-7", -7}, IntegerCase{"  -12", -12}, IntegerCase{"007", 7},
                      IntegerCase{"0000000000000000000000000042", 42},
                      IntegerCase{"2147483647", Int32Max}, IntegerCase{"+2147483647", Int32Max},
                      IntegerCase{"-2147483648", Int32Min},
                      IntegerCase{"-0000000000002147483648", Int32Min},
                      IntegerCase{"2147483648", 0}, IntegerCase{"-2147483649", 0},
                      IntegerCase{"4294967295", 0}, IntegerCase{"4294967296", 0},
                      IntegerCase{"99999999999999999999", 0}));

// After "$" the digits are taken as a 32-bit pattern, so $80000000 is the smallest integer and
// $FFFFFFFF is -1, although the same number in decimal is refused. $100000000 needs a 33rd bit and
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ValueAsIntegerTest,
    ::testing::Values(IntegerCase{"$1F", 31}, IntegerCase{"$1f", 31}, IntegerCase{"  $10", 16},
                      IntegerCase{"$0000000000FF", 255}, IntegerCase{"$7FFFFFFF", Int32Max},
                      IntegerCase{"$80000000", Int32Min}, IntegerCase{"$FFFFFFFF", -1},
                      IntegerCase{"$ffffffff", -1}, IntegerCase{"$100000000", 0}));

// The whole text has to match, so "12a" and "42 " give 0 and not the number they start with. Only
// spaces may lead, not a tab, and a sign cannot be combined with "$". Hexadecimal digits need the
// prefix, so "1F" fails.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ValueAsIntegerTest,
    ::testing::Values(IntegerCase{"", 0}, IntegerCase{"   ", 0}, IntegerCase{"42 ", 0},
                      IntegerCase{"\t5", 0}, IntegerCase{"5\n", 0}, IntegerCase{"+", 0},
                      IntegerCase{"-", 0}, IntegerCase{"$", 0}, IntegerCase{"+ 5", 0},
                      IntegerCase{"- 5", 0}, IntegerCase{"++5", 0}, IntegerCase{"+-5", 0},
                      IntegerCase{"--5", 0}, IntegerCase{"-$10", 0}, IntegerCase{"+$10", 0},
                      IntegerCase{"$-1", 0}, IntegerCase{"$+1", 0}, IntegerCase{"$ 1", 0},
                      IntegerCase{"$G", 0}, IntegerCase{"$1G", 0}, IntegerCase{"$$1", 0},
                      IntegerCase{"1e3", 0}, IntegerCase{"0x10", 0}, IntegerCase{"3.5", 0},
                      IntegerCase{"12a", 0}, IntegerCase{"1 2", 0}, IntegerCase{"1F", 0}));

TEST(PropertyTest, ConstructorKeepsKindValueAndFlags) {
    const RvProperty text(3, "name", "Add", true, false);
    EXPECT_EQ(text.GetKind(), 3);
    EXPECT_EQ(text.GetName(), "name");
    EXPECT_EQ(text.GetValue(), "Add");
    EXPECT_TRUE(text.IsVisible());
    EXPECT_FALSE(text.IsEditable());

    // The flags are the reverse of those above, so a constructor that swapped the two or fixed
    // their values would fail.
    const RvProperty number(1, "param1", "", false, true);
    EXPECT_EQ(number.GetKind(), 1);
    EXPECT_EQ(number.GetValue(), "");
    EXPECT_FALSE(number.IsVisible());
    EXPECT_TRUE(number.IsEditable());
}

TEST(PropertyTest, NameIsCutToItsFirst31Characters) {
    const std::string thirtyOne = "abcdefghijklmnopqrstuvwxyz01234";
    ASSERT_EQ(thirtyOne.size(), 31u);
    const struct {
        std::string given;
        std::string stored;
    } cases[] = {
        {"", ""},
        {"w", "w"},
        {thirtyOne, thirtyOne},
        {thirtyOne + "5", thirtyOne},
        {thirtyOne + "567890123", thirtyOne},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("given length " + std::to_string(c.given.size()));
        EXPECT_EQ(RvProperty(1, c.given, "", false, false).GetName(), c.stored);
    }
}

TEST(PropertyTest, ValueIsItsOwnCopy) {
    std::string source = "Function";
    const RvProperty property(3, "page", source, false, false);
    // Changes the text in place and then lengthens it, so a property that merely referred to the
    // caller's string would show either change.
    source[0] = 'X';
    source += "-changed";
    EXPECT_EQ(property.GetValue(), "Function");
}

TEST(PropertyTest, CloneIsADistinctEqualProperty) {
    // Kinds 0 and 255 are the ends of an eight-bit range. The last name has 36 characters, so its
    // original already holds the cut form and the clone must repeat exactly that.
    const RvProperty originals[] = {
        {3, "name", "Add", true, false},
        {1, "param1", "1", true, true},
        {255, "image", "", false, false},
        {0, "abcdefghijklmnopqrstuvwxyz0123456789", "v", false, true},
    };
    for (const RvProperty& original : originals) {
        SCOPED_TRACE(original.GetName());
        const auto copy = original.Clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), &original);
        EXPECT_EQ(copy->GetKind(), original.GetKind());
        EXPECT_EQ(copy->GetName(), original.GetName());
        EXPECT_EQ(copy->GetValue(), original.GetValue());
        EXPECT_EQ(copy->IsVisible(), original.IsVisible());
        EXPECT_EQ(copy->IsEditable(), original.IsEditable());
    }
}

} // namespace
