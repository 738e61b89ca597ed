#pragma once
// The object inspector: follows the focused placed element, lists its visible
// properties and writes the user's edits of editable values straight back
// into the element as they are typed.

#include "toolkit/ComboBox.h"
#include "toolkit/Form.h"

#include <cstdint>

class RvComponent;
class RvProperty;
class TPageControl;
class TStringGrid;
class TTabSheet;
namespace Ui {
class TInspectorForm;
}

class TInspectorForm : public TForm {
    Q_OBJECT
public:
    explicit TInspectorForm(QWidget* parent = nullptr);
    ~TInspectorForm() override;

    // The stored controls.
    TComboBox* ComboBoxItemSelection;
    TPageControl* PageControl;
    TTabSheet* TabSheetProperties;
    TTabSheet* TabSheetInput;
    TTabSheet* TabSheetOutput;
    TStringGrid* StringGridProperties;
    TStringGrid* StringGridInput;
    TStringGrid* StringGridOutput;

    // The inspected placed element, not owned; null until the first placed
    // element receives the focus.
    RvComponent* FComponent = nullptr;

    // Makes a newly focused placed element the inspected one and refills the
    // list, also when it is the one already shown; any other focus change
    // leaves everything as it was.
    void ActiveControlChanged();
    // Fills the name box and the list from FComponent. Rows below the new row
    // count keep their old contents, hidden.
    void RefreshProperties();
    // Number of visible properties of the inspected element; 0 without one.
    std::int32_t VisiblePropertyCount() const;

public slots:
    void FormCreate();
    // The editor starts from the element's current name or value.
    void StringGridPropertiesGetEditText(int ACol, int ARow, QString& Value);
    // Writes the editor's text into an editable property and repaints the
    // element.
    void StringGridPropertiesSetEditText(int ACol, int ARow, const QString& Value);

private:
    // The property the row was filled with, provided it is still the
    // inspected element's property at the row's index; null otherwise.
    RvProperty* RowProperty(int row, std::int32_t& index) const;

    Ui::TInspectorForm* FUi;
};

extern TInspectorForm* InspectorForm;
