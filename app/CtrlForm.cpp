/*
 * Builds the control window from its generated layout and copies the layout's panel and buttons
 * into public members. The constructor does the work in one pass, and the slots are empty.
 */
#include "app/CtrlForm.h"

#include "resources/Resources.h"
#include "ui_CtrlForm.h"

#include <algorithm>

TControlForm* ControlForm = nullptr;

TControlForm::TControlForm(QWidget* parent) : TForm(parent), FUi(new Ui::TControlForm) {
    InitOmbrelResources();
    FUi->setupUi(this);
    CtlPanel = FUi->CtlPanel;
    // Index is button number less one: SpdBtn[0] is SpdBtn1. The copy is unchecked, so this list
    // must not outgrow the member array.
    TSpeedButton* const buttons[] = {FUi->SpdBtn1, FUi->SpdBtn2,  FUi->SpdBtn3,  FUi->SpdBtn4,
                                     FUi->SpdBtn5, FUi->SpdBtn6,  FUi->SpdBtn7,  FUi->SpdBtn8,
                                     FUi->SpdBtn9, FUi->SpdBtn10, FUi->SpdBtn11, FUi->SpdBtn12};
    std::copy(std::begin(buttons), std::end(buttons), SpdBtn);
    LayoutLoaded();
}

TControlForm::~TControlForm() {
    // Frees only the struct of pointers; the widgets are children of the form and go with it.
    delete FUi;
}

// The tool buttons have no actions yet; their handlers are bound so that
// actions can be added without touching the layout.
void TControlForm::FormCreate() {}
void TControlForm::SpdBtn1Click() {}
void TControlForm::SpdBtn2Click() {}
void TControlForm::SpdBtn3Click() {}
void TControlForm::SpdBtn4Click() {}
void TControlForm::SpdBtn5Click() {}
void TControlForm::SpdBtn6Click() {}
void TControlForm::SpdBtn7Click() {}
void TControlForm::SpdBtn8Click() {}
void TControlForm::SpdBtn9Click() {}
void TControlForm::SpdBtn10Click() {}
void TControlForm::SpdBtn11Click() {}
void TControlForm::SpdBtn12Click() {}
