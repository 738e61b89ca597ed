#include "inspector/InspForm.h"

#include "design/RvComp.h"
#include "engine/IFEng.h"
#include "resources/Resources.h"
#include "toolkit/Application.h"
#include "toolkit/Errors.h"
#include "toolkit/PageControl.h"
#include "toolkit/StrGrid.h"
#include "ui_InspForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QTabBar>

#include <cstdint>

TInspectorForm* InspectorForm = nullptr;

namespace {

// A property's index travels in the cell's object slot as a plain number.
void* IndexAsObject(std::int32_t index) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(index));
}

std::int32_t ObjectAsIndex(void* object) {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(object));
}

// Tabs with the narrow side margins of the classic look, so that the three
// captions fit the stored width also in a stand-in font wider than the one
// the layout was made for.
class TSlimTabStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace)
            return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TInspectorForm::TInspectorForm(QWidget* parent) : TForm(parent), FUi(new Ui::TInspectorForm) {
    InitOmbrelResources();
    FUi->setupUi(this);
    ComboBoxItemSelection = FUi->ComboBoxItemSelection;
    PageControl = FUi->PageControl;
    TabSheetProperties = FUi->TabSheetProperties;
    TabSheetInput = FUi->TabSheetInput;
    TabSheetOutput = FUi->TabSheetOutput;
    StringGridProperties = FUi->StringGridProperties;
    StringGridInput = FUi->StringGridInput;
    StringGridOutput = FUi->StringGridOutput;
    StringGridProperties->SetColumnTitles({QStringLiteral("Property"), QStringLiteral("Value")});
    // The box's text field is what takes the focus; it goes by the box's name.
    ComboBoxItemSelection->lineEdit()->setAccessibleName(ComboBoxItemSelection->accessibleName());
    LayoutLoaded();
    // Made after the page control, so it is destroyed after it, and after the
    // layout has registered the window's components, so it is none of them.
    auto* tabStyle = new TSlimTabStyle(QApplication::style()->name());
    tabStyle->setParent(this);
    PageControl->tabBar()->setStyle(tabStyle);
}

// TForm's destructor withdraws the focus handler before the controls go.
TInspectorForm::~TInspectorForm() {
    delete FUi;
}

void TInspectorForm::FormCreate() {
    FComponent = nullptr;
    RefreshProperties();
    Application->SetOnActiveControlChange(this, [this] { ActiveControlChanged(); });
}

void TInspectorForm::ActiveControlChanged() {
    if (auto* component = qobject_cast<RvComponent*>(TApplication::ActiveControl())) {
        FComponent = component;
        RefreshProperties();
    }
}

void TInspectorForm::RefreshProperties() {
    if (!FComponent) {
        ComboBoxItemSelection->setEditText(QString());
        // One row is left, keeping whatever it held.
        StringGridProperties->SetRowCount(0);
        return;
    }
    StringGridProperties->SetRowCount(VisiblePropertyCount());
    ComboBoxItemSelection->setEditText(FComponent->objectName());
    const RvElement* element = FComponent->GetElement();
    const std::int32_t count = element->PropertyCount();
    std::int32_t row = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        RvProperty* property = element->GetProperty(i);
        if (!property || !property->IsVisible())
            continue;
        // Texts first: with the editor open on this row, the object writes
        // reload it last, from the new property.
        StringGridProperties->SetCells(0, row, QString::fromStdString(property->GetName()));
        StringGridProperties->SetCells(1, row, QString::fromStdString(property->GetValue()));
        StringGridProperties->SetObjects(0, row, property);
        StringGridProperties->SetObjects(1, row, IndexAsObject(i));
        row = CheckedAdd(row, 1);
    }
}

std::int32_t TInspectorForm::VisiblePropertyCount() const {
    if (!FComponent)
        return 0;
    const RvElement* element = FComponent->GetElement();
    const std::int32_t count = element->PropertyCount();
    std::int32_t visible = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const RvProperty* property = element->GetProperty(i);
        if (property && property->IsVisible())
            visible = CheckedAdd(visible, 1);
    }
    return visible;
}

RvProperty* TInspectorForm::RowProperty(int row, std::int32_t& index) const {
    auto* property = static_cast<RvProperty*>(StringGridProperties->Objects(0, row));
    index = ObjectAsIndex(StringGridProperties->Objects(1, row));
    // A row left over from an earlier element (one without visible
    // properties is inspected now, or the row is being refilled) stands for
    // nothing of the inspected element.
    if (!property || FComponent->GetElement()->GetProperty(index) != property)
        return nullptr;
    return property;
}

void TInspectorForm::StringGridPropertiesGetEditText(int ACol, int ARow, QString& Value) {
    if (!FComponent)
        return;
    std::int32_t index = 0;
    const RvProperty* property = RowProperty(ARow, index);
    if (!property)
        return;
    if (ACol == 0)
        Value = QString::fromStdString(property->GetName());
    else if (ACol == 1)
        Value = QString::fromStdString(property->GetValue());
}

void TInspectorForm::StringGridPropertiesSetEditText(int, int ARow, const QString& Value) {
    if (!FComponent)
        return;
    std::int32_t index = 0;
    const RvProperty* property = RowProperty(ARow, index);
    if (!property || !property->IsEditable())
        return;
    FComponent->GetElement()->SetPropertyValue(index, Value.toStdString());
    FComponent->update();
}
