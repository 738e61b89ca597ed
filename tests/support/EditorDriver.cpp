/*
 * Works the palette and the design surface with simulated mouse clicks, so the windows' own
 * handlers do the choosing and placing. PlaceOnDesign relies on ChooseOnPalette, which finds its
 * button through PaletteButton. PalletteForm and DesignForm must already exist.
 */
#include "support/EditorDriver.h"

#include "design/DsgnForm.h"
#include "design/RvComp.h"
#include "palette/PalForm.h"
#include "toolkit/ComboBox.h"
#include "toolkit/PageControl.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

RvBtnElement* PaletteButton(const QString& hint) {
    for (RvBtnElement* button : PalletteForm->findChildren<RvBtnElement*>())
        if (button->Hint() == hint)
            return button;
    return nullptr;
}

void ChooseOnPalette(const QString& hint) {
    RvBtnElement* button = PaletteButton(hint);
    ASSERT_NE(button, nullptr) << "no palette button " << hint.toStdString();
    auto* sheet = qobject_cast<TTabSheet*>(button->parentWidget());
    ASSERT_NE(sheet, nullptr);
    QComboBox* selector = PalletteForm->PageControlSelector;
    for (int i = 0; i < selector->count(); ++i)
        if (selector->itemData(i).value<TPageControl*>() == sheet->PageControl()) {
            selector->setCurrentIndex(i);
            // QComboBox emits activated() only when the user picks an entry, not for
            // setCurrentIndex(), so the handler is called directly.
            PalletteForm->PageControlSelectorChange();
        }
    sheet->PageControl()->SetActivePage(sheet);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(PalletteForm->Selected(), button);
}

RvComponent* PlaceOnDesign(const QString& hint, QPoint at) {
    ChooseOnPalette(hint);
    QTest::mouseClick(DesignForm->Surface(), Qt::LeftButton, {}, at);
    // The new element is recognised by its holding the focus; a focus widget of another type gives
    // null.
    auto* placed = qobject_cast<RvComponent*>(QApplication::focusWidget());
    EXPECT_NE(placed, nullptr) << "nothing placed for " << hint.toStdString();
    return placed;
}
