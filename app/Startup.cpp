#include "app/Startup.h"

#include "app/CtrlForm.h"
#include "app/WindowBlock.h"
#include "design/DsgnForm.h"
#include "design/RvComp.h"
#include "inspector/InspForm.h"
#include "palette/PalForm.h"
#include "resources/Resources.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"

#include <QIcon>

void StartUp(TApplication& app) {
    // Nothing is being dragged yet.
    RvCompInitialize();
    InitOmbrelResources();
    app.setWindowIcon(QIcon(LoadPicture(":/pictures/ombrel.xpm")));
    // The first window created is the main window: closing it ends the run.
    app.CreateForm(ControlForm);
    app.CreateForm(PalletteForm);
    app.CreateForm(DesignForm);
    // From here on the inspector follows every focus change.
    app.CreateForm(InspectorForm);
    // Placed by the frames the window manager draws before they are seen.
    PlaceBlock({ControlForm, PalletteForm, InspectorForm, DesignForm});
    // Shown in this order, so that the inspector is active when the loop starts.
    PalletteForm->Show();
    DesignForm->Show();
    InspectorForm->Show();
}

int RunEditor(TApplication& app, void (*startUp)(TApplication&)) {
    app.BeginStartUp();
    try {
        startUp(app);
    } catch (...) {
        app.EndStartUp();
        app.ReportException(std::current_exception());
        app.DestroyForms();
        return 1;
    }
    app.EndStartUp();
    const int code = app.Run();
    app.DestroyForms();
    return code;
}
