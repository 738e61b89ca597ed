// Where the case rules come from on a POSIX system: the locale variables of
// the environment, read into a locale object of the engine's own, so that a
// host program's locale stays as it is. (On Windows the user's locale is the
// system's setting, not the environment's.)

#include "engine/IFEng.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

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
