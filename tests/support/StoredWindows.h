#pragma once
// The editor's four windows as their stored layouts place them, for the
// tests that check them after start-up.

#include "app/CtrlForm.h"
#include "design/DsgnForm.h"
#include "inspector/InspForm.h"
#include "palette/PalForm.h"

#include <QPoint>
#include <QSize>

#include <vector>

struct StoredWindow {
    TForm* form;
    const char* caption;
    QPoint place; // the frame's top-left corner
    QSize client; // the client area
};

// Valid once start-up has created the windows.
inline std::vector<StoredWindow> StoredWindows() {
    return {
        {ControlForm, "Ombrel", {0, 110}, {192, 63}},
        {PalletteForm, "Torvane - Pallette", {200, 110}, {432, 63}},
        {DesignForm, "Simulation Design", {200, 200}, {432, 251}},
        {InspectorForm, "Object Inspector", {0, 200}, {192, 251}},
    };
}
