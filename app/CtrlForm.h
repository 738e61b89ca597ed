#pragma once
// The control window: the editor's main window, a panel of twelve tool buttons
// that carry no actions yet. Closing it ends the run.

#include "toolkit/Form.h"

class TPanel;
class TSpeedButton;
namespace Ui {
class TControlForm;
}

class TControlForm : public TForm {
    Q_OBJECT
public:
    explicit TControlForm(QWidget* parent = nullptr);
    ~TControlForm() override;

    TPanel* CtlPanel;
    TSpeedButton* SpdBtn[12];

public slots:
    void FormCreate();
    void SpdBtn1Click();
    void SpdBtn2Click();
    void SpdBtn3Click();
    void SpdBtn4Click();
    void SpdBtn5Click();
    void SpdBtn6Click();
    void SpdBtn7Click();
    void SpdBtn8Click();
    void SpdBtn9Click();
    void SpdBtn10Click();
    void SpdBtn11Click();
    void SpdBtn12Click();

private:
    Ui::TControlForm* FUi;
};

extern TControlForm* ControlForm;
