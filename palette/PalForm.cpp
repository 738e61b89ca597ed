#include "palette/PalForm.h"

#include "engine/IFEng.h"
#include "engine/SameText.h"
#include "resources/Resources.h"
#include "toolkit/Bitmap.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Errors.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"
#include "ui_PalForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProxyStyle>
#include <QStyleFactory>

TPalletteForm* PalletteForm = nullptr;

TPalletteForm::BuilderFactory TPalletteForm::MakeBuilder = [] {
    return std::unique_ptr<RvElementBuilder>(std::make_unique<RvElementBuilderTest>());
};

namespace {

// The value of an element's property as text; empty when it has none.
QString ValueOf(const RvElement& element, std::string_view name) {
    const RvProperty* property = element.FindProperty(name);
    return property ? QString::fromStdString(property->GetValue()) : QString();
}

// The icon name: "image" if it has a value, else "page"; a value shorter than
// two characters stands for no icon of its own.
QString IconName(const RvElement& element) {
    const RvProperty* found = element.FindProperty("image");
    if (!found || found->GetValue().empty())
        found = element.FindProperty("page");
    if (!found)
        return QStringLiteral("Default");
    const QString value = QString::fromStdString(found->GetValue());
    if (value.toUcs4().size() < 2)
        return QStringLiteral("Default");
    return value;
}

// The selector's stored width was made for a narrower drop-down button and
// tighter margins than Qt's styles draw; with these the longest page name of
// the catalogue, "Function", stays whole in its 66 pixels at the stored size
// in Arial and in fonts as wide; a wider font the box narrows until it fits.
class TSelectorStyle : public QProxyStyle {
public:
    TSelectorStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_ComboBox)
            return rect;
        const QRect box = option->rect;
        const QRect arrow(box.right() - Frame - ArrowWidth + 1, rect.y(), ArrowWidth,
                          rect.height());
        if (part == SC_ComboBoxArrow)
            return arrow;
        if (part == SC_ComboBoxEditField)
            return QRect(box.left() + Frame, rect.y(), arrow.left() - box.left() - Frame,
                         rect.height());
        return rect;
    }

private:
    static constexpr int Frame = 2;
    static constexpr int ArrowWidth = 14;
};

} // namespace

RvBtnElement::RvBtnElement(TForm* owner, RvElement* element)
    : TSpeedButton(owner), FElement(element) {
    // Not shown until the caller gives it its sheet.
    hide();
    const QString path =
        QStringLiteral("Icons") + QDir::separator() + IconName(*FElement) + QStringLiteral(".bmp");
    // A missing icon, or a folder in its place, just leaves the button bare.
    if (QFileInfo(path).isFile())
        SetGlyph(LoadBitmapFile(path));
    if (owner)
        owner->InsertComponent(this);
}

RvBtnElement::~RvBtnElement() = default;

TPalletteForm::TPalletteForm(QWidget* parent) : TForm(parent), FUi(new Ui::TPalletteForm) {
    InitOmbrelResources();
    FUi->setupUi(this);
    CtlPanel = FUi->CtlPanel;
    BtnArrow = FUi->BtnArrow;
    PageControlSelector = FUi->PageControlSelector;
    PageControlProto = FUi->PageControlProto;
    TabSheetProto = FUi->TabSheetProto;
    SpeedButtonProto = FUi->SpeedButtonProto;
    auto* selectorStyle = new TSelectorStyle;
    selectorStyle->setParent(PageControlSelector);
    PageControlSelector->setStyle(selectorStyle);
    LayoutLoaded();
}

TPalletteForm::~TPalletteForm() {
    // A build that failed half-way leaves elements the builder never handed
    // out; nobody else will free them.
    if (FBuilder)
        while (RvElement* orphan = FBuilder->Next())
            delete orphan;
}

void TPalletteForm::FormCreate() {
    FSelected = nullptr;
    FBuilder = MakeBuilder();
    FBuilder->Build();
    BuildAll();
    FBuilder->Finish();
    FBuilder.reset();
    // With no entries the selector stays without a current one.
    PageControlSelector->setCurrentIndex(0);
    PageControlSelectorChange();
}

void TPalletteForm::FormClose(TCloseAction& Action) {
    Action = caMinimize;
}

void TPalletteForm::FormDestroy() {}

void TPalletteForm::BuildAll() {
    std::unique_ptr<RvElement> element(FBuilder->First());
    while (element) {
        const QString page = ValueOf(*element, "page");
        int index = IndexOfPage(page);
        if (index < 0) {
            auto* pageControl = new TPageControl(CtlPanel);
            InsertComponent(pageControl);
            CopyBounds(pageControl, PageControlProto);
            // Shown at once: a child added to a window already on screen
            // would stay hidden.
            pageControl->show();
            SetComponentName(pageControl, page);
            pageControl->SetTabHeight(PageControlProto->TabHeight());
            // Appending leaves the current entry as it was; Qt would make the
            // first entry of an empty list current.
            const int current = PageControlSelector->currentIndex();
            PageControlSelector->addItem(page, QVariant::fromValue(pageControl));
            PageControlSelector->setCurrentIndex(current);
            index = IndexOfPage(page);
        }
        AddElemToPageControl(std::move(element), PageOfEntry(index));
        element.reset(FBuilder->Next());
    }
}

void TPalletteForm::AddElemToPageControl(std::unique_ptr<RvElement> element,
                                         TPageControl* pageControl) {
    const QString sheetName = ValueOf(*element, "sheet");
    const std::string wanted = sheetName.toStdString();
    for (int i = 0; i < pageControl->PageCount(); ++i) {
        TTabSheet* sheet = pageControl->Pages(i);
        if (SameTextAscii(sheet->Caption().toStdString(), wanted)) {
            AddElemToTabSheet(std::move(element), sheet);
            return;
        }
    }
    auto* sheet = new TTabSheet(this);
    InsertComponent(sheet);
    CopyBounds(sheet, TabSheetProto);
    sheet->SetPageControl(pageControl);
    sheet->SetCaption(sheetName);
    sheet->SetTag(1);
    pageControl->SetActivePage(sheet);
    AddElemToTabSheet(std::move(element), sheet);
}

void TPalletteForm::AddElemToTabSheet(std::unique_ptr<RvElement> element, TTabSheet* sheet) {
    auto* button = new RvBtnElement(this, element.release());
    CopyBounds(button, SpeedButtonProto);
    button->move(sheet->Tag(), button->y());
    sheet->SetTag(CheckedAdd(sheet->Tag(), SpeedButtonProto->width()));
    button->setParent(sheet);
    button->show();
    button->SetHint(ValueOf(*button->GetElement(), "name"));
    connect(button, &TSpeedButton::Click, this, qOverload<>(&TPalletteForm::OnAnyButtonClick));
    button->SetShowHint(true);
    button->SetAllowAllUp(true);
    button->SetNumGlyphs(1);
    button->SetLayout(TSpeedButton::blGlyphTop);
    button->SetGroupIndex(SpeedButtonProto->GroupIndex());
}

void TPalletteForm::CopyBounds(QWidget* target, const QWidget* source) {
    target->setGeometry(source->geometry());
}

void TPalletteForm::PageControlSelectorChange() {
    const int current = PageControlSelector->currentIndex();
    for (int i = 0; i < PageControlSelector->count(); ++i)
        PageOfEntry(i)->setVisible(i == current);
    OnAnyButtonClick(BtnArrow);
}

void TPalletteForm::OnAnyButtonClick() {
    OnAnyButtonClick(sender());
}

void TPalletteForm::OnAnyButtonClick(QObject* Sender) {
    if (Sender != BtnArrow && !qobject_cast<RvBtnElement*>(Sender)) {
        // The prototype button, seen only with an empty catalogue, stands for
        // no element: it cannot be the choice, so its click is undone.
        if (auto* other = qobject_cast<TSpeedButton*>(Sender))
            other->SetDown(false);
        return;
    }
    if (FSelected)
        FSelected->SetDown(false);
    if (Sender == BtnArrow) {
        BtnArrow->SetDown(true);
        FSelected = nullptr;
    } else {
        BtnArrow->SetDown(false);
        FSelected = static_cast<RvBtnElement*>(Sender);
        FSelected->SetDown(true);
    }
}

int TPalletteForm::IndexOfPage(const QString& page) const {
    const std::string wanted = page.toStdString();
    for (int i = 0; i < PageControlSelector->count(); ++i)
        if (SameTextLocale(PageControlSelector->itemText(i).toStdString(), wanted))
            return i;
    return -1;
}

TPageControl* TPalletteForm::PageOfEntry(int index) const {
    return PageControlSelector->itemData(index).value<TPageControl*>();
}
