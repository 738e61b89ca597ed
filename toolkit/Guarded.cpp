/*
 * Failures go through one callback shared by the whole program; while it is empty, they are
 * dropped.
 */
#include "toolkit/Guarded.h"

#include <utility>

namespace {
FailureReport Report;
} // namespace

void ReportFailure(std::exception_ptr error) {
    if (Report)
        Report(std::move(error));
}

FailureReport SetFailureReport(FailureReport report) {
    return std::exchange(Report, std::move(report));
}
