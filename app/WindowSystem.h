#pragma once
// The window system the editor starts on, chosen before the application
// object exists (toolkit/platform/Platform.h), and what is said when it
// cannot be opened after all.

// Applies the system's choice for this process. On failure prints the line,
// prefixed with the program's name (from argv0), on stderr and returns
// false: the caller exits with code 1.
bool PrepareWindowSystem(const char* argv0);

// While it lives, a fatal error of Qt (its platform could not be opened after
// all) ends the process with one line and exit code 1 instead of an abort
// with a core dump. Made just before the application object, ended after it.
class WindowSystemFailureReport {
public:
    explicit WindowSystemFailureReport(const char* argv0);
    ~WindowSystemFailureReport();
    WindowSystemFailureReport(const WindowSystemFailureReport&) = delete;
    WindowSystemFailureReport& operator=(const WindowSystemFailureReport&) = delete;
};
