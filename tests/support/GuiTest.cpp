#include "support/GuiTest.h"

ErrorRecorder::ErrorRecorder() {
    FPrevious = Application->SetErrorReporter([this](const QString& title, const QString& text) {
        FReports.push_back({title, text});
    });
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
