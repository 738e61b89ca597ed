/*
 * Puts a recording reporter in the application for the recorder's lifetime; the destructor hands
 * back the one SetErrorReporter returned, so recorders must nest.
 */
#include "support/GuiTest.h"

ErrorRecorder::ErrorRecorder() {
    auto record = [this](const QString& title, const QString& text) {
        FReports.push_back({title, text});
    };
    FPrevious = Application->SetErrorReporter(record);
}

ErrorRecorder::~ErrorRecorder() {
    Application->SetErrorReporter(std::move(FPrevious));
}

std::vector<QString> ErrorRecorder::Texts() const {
    std::vector<QString> texts;
    for (const Report& report : FReports)
        texts.push_back(report.text);
    return texts;
}
