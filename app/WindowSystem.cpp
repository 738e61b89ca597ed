/*
 * Tells the user in one line on stderr why the editor cannot start. PrepareWindowSystem reports a
 * failed choice of platform; WindowSystemFailureReport covers Qt's own fatal message later. Qt's
 * handler is a plain function, so the name and former handler it needs are kept in file-level
 * variables.
 */
#include "app/WindowSystem.h"

#include "toolkit/platform/Platform.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The program's file name, as the user started it ("ombrel", "ombrel.exe").
std::string ProgramName(const char* argv0) {
    const std::string name =
        argv0 && *argv0 ? std::filesystem::path(argv0).filename().string() : std::string();
    // Reached for a null or empty argv0, and for a path ending in a separator.
    return name.empty() ? std::string("ombrel") : name;
}

std::string FailureProgram = "ombrel";
QtMessageHandler FormerHandler = nullptr;

void ReportFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        FormerHandler(type, context, message);
        return;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    std::fprintf(stderr,
                 "%s: cannot start: the window system could not be opened (Qt platform \"%s\"); "
                 "start it from a desktop session, or choose a platform with QT_QPA_PLATFORM\n",
                 FailureProgram.c_str(), platform.isEmpty() ? "default" : platform.constData());
    std::fflush(stderr);
    // Ends before Qt can abort. It runs no destructors and need not flush streams, hence the
    // fflush above.
    std::_Exit(1);
}

} // namespace

bool PrepareWindowSystem(const char* argv0) {
    const std::string failure = PrepareWindowSystemChoice();
    if (failure.empty())
        return true;
    std::fprintf(stderr, "%s: %s\n", ProgramName(argv0).c_str(), failure.c_str());
    return false;
}

WindowSystemFailureReport::WindowSystemFailureReport(const char* argv0) {
    FailureProgram = ProgramName(argv0);
    // One report at a time: a nested one would save ReportFatal as its own former handler and
    // recurse on ordinary messages.
    FormerHandler = qInstallMessageHandler(ReportFatal);
}

WindowSystemFailureReport::~WindowSystemFailureReport() {
    qInstallMessageHandler(FormerHandler);
}
