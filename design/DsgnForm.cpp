#include "design/DsgnForm.h"

#include "design/RvComp.h"
#include "palette/PalForm.h"
#include "resources/Resources.h"
#include "toolkit/ScrollSurface.h"
#include "toolkit/describe/Describe.h"
#include "ui_DsgnForm.h"

#include <QVBoxLayout>

TDesignForm* DesignForm = nullptr;

TDesignForm::TDesignForm(QWidget* parent) : TForm(parent), FUi(new Ui::TDesignForm) {
    InitOmbrelResources();
    FUi->setupUi(this);
    // The window scrolls automatically: its client area is a scrolling
    // surface whose presses are the window's own.
    FScroller = new TScrollSurface(this);
    auto* client = new QVBoxLayout(this);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(FScroller);
    connect(FScroller, &TScrollSurface::OnMouseDown, this, &TForm::OnMouseDown);
    AddAccessibleAction(Surface(), QStringLiteral("Place element"), [this] { PlaceElement(); });
    // Where a screen reader's click places the next element: one pixel at
    // the free spot's corner, so that its click there puts the element's
    // corner on the spot, as a press there would for anyone.
    AddAccessibleMarker(
        Surface(), QAccessible::Button, TMarkerOrder::Last,
        []() -> std::optional<QString> {
            if (!PalletteForm || !PalletteForm->HasSelection())
                return std::nullopt;
            return QStringLiteral("Place %1 here").arg(PalletteForm->Selected()->Hint());
        },
        [this] { return QRect(FScroller->FreeSpot(ChosenElementSize()), QSize(1, 1)); });
    LayoutLoaded();
}

TDesignForm::~TDesignForm() {
    delete FUi;
}

QWidget* TDesignForm::Surface() const {
    return FScroller->Surface();
}

QSize TDesignForm::ChosenElementSize() const {
    return PalletteForm->HasSelection()
               ? RvComponent::ElementSize(*PalletteForm->Selected()->GetElement())
               : QSize();
}

void TDesignForm::PlaceElement() {
    const QPoint at = FScroller->FreeSpot(ChosenElementSize());
    emit OnMouseDown(Qt::LeftButton, Qt::NoModifier, at.x(), at.y());
}

void TDesignForm::FormClose(TCloseAction& action) {
    action = caMinimize;
}

void TDesignForm::FormMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    if (!PalletteForm->HasSelection())
        return;
    auto* element = new RvComponent(this, PalletteForm->Selected());
    element->setParent(Surface());
    element->move(x, element->y());
    element->move(element->x(), y);
    // A widget given to a parent that is already shown stays hidden otherwise.
    // Shown where it stands, it never counts towards the surface's extent at
    // the corner first, which would have every child measured again.
    element->show();
    element->Select();
}
