#include "design/DsgnForm.h"

#include "design/RvComp.h"
#include "palette/PalForm.h"
#include "resources/Resources.h"
#include "toolkit/Accessible.h"
#include "toolkit/ScrollSurface.h"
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
    LayoutLoaded();
}

TDesignForm::~TDesignForm() {
    delete FUi;
}

QWidget* TDesignForm::Surface() const {
    return FScroller->Surface();
}

void TDesignForm::PlaceElement() {
    const QSize size = PalletteForm->HasSelection()
                           ? RvComponent::ElementSize(*PalletteForm->Selected()->GetElement())
                           : QSize();
    const QPoint at = FScroller->FreeSpot(size);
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
