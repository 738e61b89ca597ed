#pragma once
// The design window: every press on its free surface, while the palette has an
// element type chosen, places a new element of that type at the press point.
// The surface scrolls by itself once elements reach beyond any of its edges.

#include "toolkit/Form.h"

class TScrollSurface;
namespace Ui {
class TDesignForm;
}

class TDesignForm : public TForm {
    Q_OBJECT
public:
    explicit TDesignForm(QWidget* parent = nullptr);
    ~TDesignForm() override;

    // The teal client area the placed elements stand on; their positions are
    // its coordinates, scrolled or not.
    QWidget* Surface() const;

    // What a left press on the free surface does, at a free spot of its
    // visible part with room for the chosen element type (the surface's
    // FreeSpot); offered to assistive tools as "Place element". The surface
    // also shows them that spot as a place to click, "Place Add here".
    void PlaceElement();

public slots:
    void FormClose(TCloseAction& action);
    void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

private:
    // The size of an element of the type chosen on the palette; empty with
    // the arrow.
    QSize ChosenElementSize() const;

    Ui::TDesignForm* FUi;
    TScrollSurface* FScroller;
};

extern TDesignForm* DesignForm;
