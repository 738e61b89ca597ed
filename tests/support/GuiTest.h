#pragma once
// Helpers for tests of windows, run in-process on the offscreen platform.

#include "toolkit/Application.h"

#include <QString>

#include <vector>

// Records what the default error report would show, instead of a message box.
class ErrorRecorder {
public:
    struct Report {
        QString title;
        QString text;
    };
    ErrorRecorder();
    ~ErrorRecorder();
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    const std::vector<Report>& Reports() const { return FReports; }
    // The texts alone, in order.
    std::vector<QString> Texts() const;

private:
    std::vector<Report> FReports;
    ErrorReporter FPrevious;
};
