/*
 * Keeps an aligned panel at its parent's size by watching the parent's events: SetAlignClient fits
 * it once, eventFilter after each resize.
 */
#include "toolkit/Panel.h"

#include <QEvent>

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void TPanel::SetAlignClient(bool value) {
    FAlignClient = value;
    if (QWidget* parent = parentWidget()) {
        parent->removeEventFilter(this);
        if (value) {
            parent->installEventFilter(this);
            setGeometry(parent->rect());
        }
    }
}

bool TPanel::eventFilter(QObject* watched, QEvent* event) {
    if (FAlignClient && watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The resize is only observed: the base filter returns false, so the parent still handles it.
    return QFrame::eventFilter(watched, event);
}
