#pragma once
// Event handlers run guarded: a failure ends that handler only and goes to
// the default error report, which the application object gives.

#include <exception>
#include <functional>

// Shows error in the default error report; nothing before one is set.
void ReportFailure(std::exception_ptr error);
// The report ReportFailure uses from now on (empty: none). Returns the one
// it replaces.
using FailureReport = std::function<void(std::exception_ptr)>;
FailureReport SetFailureReport(FailureReport report);

template <class F> void Guarded(F&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        ReportFailure(std::current_exception());
    }
}
