#include "engine/SameText.h"
#include "engine/IFEng.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Counts every allocation through operator new in this program.
unsigned long AllocationCount();

namespace {

struct TextCase {
    std::string a;
    std::string b;
    bool same;
};

std::string Printable(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static const char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

void ExpectSymmetric(bool (*compare)(std::string_view, std::string_view), const TextCase& c) {
    SCOPED_TRACE("\"" + Printable(c.a) + "\" vs \"" + Printable(c.b) + "\"");
    EXPECT_EQ(compare(c.a, c.b), c.same);
    EXPECT_EQ(compare(c.b, c.a), c.same);
}

// Names of ASCII letters and digits: both comparisons agree, in any locale.
const TextCase AsciiCases[] = {
    {"", "", true},
    {"name", "name", true},
    {"name", "NAME", true},
    {"Param1", "pARAM1", true},
    {"AZaz09", "azAZ09", true},
    {"name", "names", false},
    {"name", "nama", false},
    {"a", "", false},
    {"width", "width ", false},
    {"1", "!", false}, // digits have no case
    {"[", "{", false}, // differ only in bit 0x20, as letters do
    {"@", "`", false},
    {"^", "~", false},
    {std::string("a\0b", 3), std::string("A\0B", 3), true},
    {std::string("a\0b", 3), std::string("A\0C", 3), false},
    {std::string("a\0b", 3), "a", false},
};

TEST(SameTextAscii, FoldsOnlyAsciiLetters) {
    for (const TextCase& c : AsciiCases) {
        ExpectSymmetric(SameTextAscii, c);
    }
    // Bytes beyond ASCII must match exactly, whatever they encode.
    const TextCase others[] = {
        {"\xC3\xA9", "\xC3\x89", false}, // é / É in UTF-8
        {"\xE9", "\xC9", false},         // é / É in Latin-1
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         "GR\xC3\xB6\xC3\x9F"
         "E",
         true},
        {"\xFF", "\xFF", true},
        {"\xFF", "\xDF", false},
    };
    for (const TextCase& c : others) {
        ExpectSymmetric(SameTextAscii, c);
    }
}

TEST(SameTextLocale, AsciiNamesNeedNoLocale) {
    // The C locale folds nothing beyond ASCII, yet ASCII names still match.
    const char* const previous = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    for (const TextCase& c : AsciiCases) {
        ExpectSymmetric(SameTextLocale, c);
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

// The host runs in the C locale, as a program that never calls setlocale
// does: the rules come from the environment all the same (or from C.UTF-8
// where it names none that handles UTF-8, as in a bare environment).
class Utf8Locale : public ::testing::Test {
protected:
    void SetUp() override {
        const char* const previous = std::setlocale(LC_ALL, nullptr);
        saved = previous != nullptr ? previous : "C";
        ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    }
    void TearDown() override {
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C")
            << "the comparison changed the host's locale";
        std::setlocale(LC_ALL, saved.c_str());
    }

    std::string saved;
};

TEST_F(Utf8Locale, FoldsLettersBeyondAscii) {
    for (const TextCase& c : AsciiCases) {
        ExpectSymmetric(SameTextLocale, c);
    }
    const TextCase cases[] = {
        {"\xC3\xA9", "\xC3\x89", true},                                 // é / É
        {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x84\xC3\x96\xC3\x9C", true}, // äöü / ÄÖÜ
        {"\xCE\xA9mega", "\xCF\x89MEGA", true},                         // Ωmega / ωMEGA
        {"\xD0\x98\xD0\xBC\xD1\x8F", "\xD0\xB8\xD0\x9C\xD0\xAF", true}, // Имя / иМЯ
        {"\xC3\xA9", "e", false},                                       // é / e: no accent folding
        {"\xC3\xA9", "\xC3\xA8", false},                                // é / è
        {"stra\xC3\x9F"
         "e",
         "STRASSE", false}, // ß is one letter, never two
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89X", false},
    };
    for (const TextCase& c : cases) {
        ExpectSymmetric(SameTextLocale, c);
    }
}

TEST_F(Utf8Locale, InvalidUtf8FallsBackToAsciiFolding) {
    const TextCase cases[] = {
        {"\xE9", "\xC9", false},                 // Latin-1 é / É are not folded
        {"A\xFF", "a\xFF", true},                // ASCII still folds
        {"\xFF", "\xFE", false},                 // other bytes must be equal
        {"\xC3", "\xC3", true},                  // truncated sequence
        {"\xC1\x81", "a", false},                // overlong form of "A"
        {"\xC3\xA9\xFF", "\xC3\x89\xFF", false}, // one bad byte: no letter folding at all
        {"\xED\xA0\x80", "\xED\xA0\x80", true},  // a surrogate, byte-equal
    };
    for (const TextCase& c : cases) {
        ExpectSymmetric(SameTextLocale, c);
    }
}

TEST_F(Utf8Locale, PropertyNamesFollowTheLocaleRule) {
    RvElement element;
    element.AddProperty(std::make_unique<RvProperty>(1,
                                                     "Gr\xC3\xB6\xC3\x9F"
                                                     "e",
                                                     "3", true, true));
    element.AddProperty(std::make_unique<RvProperty>(1, "\xC3\x89tat", "4", true, true));
    EXPECT_EQ(element.FindProperty("GR\xC3\x96\xC3\x9F"
                                   "E"),
              element.GetProperty(0));
    EXPECT_EQ(element.FindProperty("\xC3\xA9TAT"), element.GetProperty(1));
    EXPECT_EQ(element.FindProperty("etat"), nullptr);

    RvPropertyList list;
    list.AddObject("\xC3\xA9", element.GetProperty(0));
    list.AddObject("\xC3\x89", element.GetProperty(1));
    EXPECT_EQ(list.IndexOf("\xC3\x89"), 0); // first match in list order
}

TEST(SameTextLocale, ComparesWithoutAllocating) {
    const TextCase cases[] = {
        {"param1", "PARAM1", true},
        {"width", "height", false},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         "GR\xC3\x96\xC3\x9F"
         "E",
         true},
        {"\xC3\xA9\xFF", "\xC3\x89\xFF", false},
    };
    SameTextLocale("\xC3\xA9", "\xC3\x89"); // the locale is looked up once, here
    for (const TextCase& c : cases) {
        SCOPED_TRACE(Printable(c.a) + " / " + Printable(c.b));
        const unsigned long before = AllocationCount();
        const bool same = SameTextLocale(c.a, c.b);
        EXPECT_EQ(AllocationCount(), before);
        EXPECT_EQ(same, c.same);
    }
    RvElement element;
    element.AddProperty(std::make_unique<RvProperty>(1, "height", "50", true, false));
    element.AddProperty(std::make_unique<RvProperty>(1, "width", "50", true, false));
    const unsigned long before = AllocationCount();
    const RvProperty* found = element.FindProperty("WIDTH");
    EXPECT_EQ(AllocationCount(), before) << "an ASCII lookup allocated";
    EXPECT_EQ(found, element.GetProperty(1));
}

} // namespace
