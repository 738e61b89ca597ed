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

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// A host that links the engine alone and is started with the given locale
// variables (all others removed), calling setlocale or not.
struct HostRun {
    std::vector<std::string> lines;
    int status = -1;
};

HostRun RunHost(const std::vector<std::string>& variables, const std::vector<std::string>& args) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (variable.rfind("LC_", 0) == 0 || variable.rfind("LANG=", 0) == 0 ||
            variable.rfind("LANGUAGE=", 0) == 0 || variable.rfind("LOCPATH=", 0) == 0)
            continue;
        environment.push_back(variable);
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> command = {LOCALE_PROBE};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    HostRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    if (spawned != 0)
        return run;
    waitpid(child, &run.status, 0);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        run.lines.push_back(text.substr(start, end - start));
    return run;
}

struct EnvironmentCase {
    const char* label;
    std::vector<std::string> variables;
    std::vector<std::string> hostSetlocale; // empty: the host never calls it
    const char* hostLocale;                 // what the host's setlocale reports
};

void PrintTo(const EnvironmentCase& c, std::ostream* out) {
    *out << c.label;
}

class LocaleFromEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(LocaleFromEnvironment, FoldsLettersAndLeavesTheHostsLocale) {
    const EnvironmentCase& c = GetParam();
    const std::string grosse = "Gr\xC3\xB6\xC3\x9F"
                               "e";
    std::vector<std::string> args = c.hostSetlocale;
    const std::vector<std::pair<std::string, std::string>> lookups = {
        {grosse, "GR\xC3\x96\xC3\x9F"
                 "E"},      // Ö folds to ö, ß stays ß
        {grosse, "GROSSE"}, // ß is one letter, never two
        {grosse, "GR\xC3\x96SSE"},
        {"\xCE\xA9mega", "\xCF\x89MEGA"}, // Ωmega / ωMEGA
        {"\xC3\xA9tat", "ETAT"},          // no accent folding
        {"NAME", "name"},
    };
    for (const auto& [stored, wanted] : lookups) {
        args.push_back(stored);
        args.push_back(wanted);
    }
    const HostRun run = RunHost(c.variables, args);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
    const std::string host = std::string("host ") + c.hostLocale;
    const std::vector<std::string> expected = {host,    "found",   "missing", "missing",
                                               "found", "missing", "found",   host};
    EXPECT_EQ(run.lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    SameTextLocale, LocaleFromEnvironment,
    ::testing::Values(
        EnvironmentCase{"LangCUtf8", {"LANG=C.UTF-8"}, {}, "C"},
        EnvironmentCase{"LcCtypeOverLang", {"LANG=xx_NOWHERE", "LC_CTYPE=C.UTF-8"}, {}, "C"},
        EnvironmentCase{"LcAllNamesNoLocale", {"LC_ALL=xx_NOWHERE.UTF-8", "LANG=C.UTF-8"}, {}, "C"},
        EnvironmentCase{"NoLocaleVariables", {}, {}, "C"},
        EnvironmentCase{"PlainCLocale", {"LANG=C"}, {}, "C"},
        EnvironmentCase{"HostStaysInC", {"LANG=C.UTF-8"}, {"--setlocale", "C"}, "C"},
        EnvironmentCase{
            "HostFollowsTheEnvironment", {"LANG=C.UTF-8"}, {"--setlocale", ""}, "C.UTF-8"}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return info.param.label; });

} // namespace
