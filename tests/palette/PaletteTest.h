#pragma once
// Shared fixture of the palette tests: a palette window built from the
// built-in catalogue or from a list of elements of the test's own, in a fresh
// current directory, so that only the icon files a test makes are found.

#include "engine/IFEng.h"
#include "palette/PalForm.h"
#include "support/GuiTest.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"

#include "toolkit/ComboBox.h"
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// One element a test builder hands out; "image" is left out when empty.
struct ElementSpec {
    std::string page;
    std::string sheet;
    std::string name;
    std::optional<std::string> image = std::nullopt;
};

// Hands out elements like the catalogue does: it only refers to them, and
// whoever walks it owns what it receives.
class ListBuilder : public RvElementBuilder {
public:
    explicit ListBuilder(std::vector<ElementSpec> specs) : FSpecs(std::move(specs)) {}

    void Build() override {
        for (const ElementSpec& spec : FSpecs) {
            auto element = std::make_unique<RvElementTest>();
            element->AddProperty(std::make_unique<RvProperty>(3, "page", spec.page, false, false));
            element->AddProperty(
                std::make_unique<RvProperty>(3, "sheet", spec.sheet, false, false));
            element->AddProperty(std::make_unique<RvProperty>(3, "name", spec.name, true, false));
            if (spec.image)
                element->AddProperty(
                    std::make_unique<RvProperty>(3, "image", *spec.image, false, false));
            FElements.push_back(element.release());
        }
    }
    void Finish() override {}
    RvElement* First() override {
        FCursor = 0;
        return Next();
    }
    RvElement* Next() override {
        return FCursor < FElements.size() ? FElements[FCursor++] : nullptr;
    }

private:
    std::vector<ElementSpec> FSpecs;
    std::vector<RvElement*> FElements;
    std::size_t FCursor = 0;
};

class PaletteTest : public ::testing::Test {
protected:
    PaletteTest() {
        EXPECT_TRUE(FFolder.isValid());
        FOldCurrent = QDir::currentPath();
        QDir::setCurrent(FFolder.path());
    }
    ~PaletteTest() override {
        Application->DestroyForms();
        TPalletteForm::MakeBuilder = FDefaultBuilder;
        QDir::setCurrent(FOldCurrent);
    }

    // The palette takes its elements from specs instead of the catalogue.
    void UseElements(std::vector<ElementSpec> specs) {
        TPalletteForm::MakeBuilder = [specs] {
            return std::unique_ptr<RvElementBuilder>(std::make_unique<ListBuilder>(specs));
        };
    }

    // Created the way start-up creates it.
    TPalletteForm* CreatePalette() {
        Application->CreateForm(PalletteForm);
        return PalletteForm;
    }

    // Shown and exposed, for tests that click.
    TPalletteForm* ShowPalette() {
        TPalletteForm* palette = CreatePalette();
        palette->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(palette));
        return palette;
    }

    QString Folder() const { return FFolder.path(); }

private:
    QTemporaryDir FFolder;
    QString FOldCurrent;
    TPalletteForm::BuilderFactory FDefaultBuilder = TPalletteForm::MakeBuilder;
};

// Where a test clicks a control.
inline QPoint Centre(const QWidget* widget) {
    return widget->rect().center();
}

// What the palette shows, read back the way its parts are reached.
inline QStringList SelectorTexts(const TPalletteForm* palette) {
    QStringList texts;
    for (int i = 0; i < palette->PageControlSelector->count(); ++i)
        texts << palette->PageControlSelector->itemText(i);
    return texts;
}

inline TPageControl* PageOf(const TPalletteForm* palette, const QString& page) {
    const int index = palette->PageControlSelector->findText(page);
    return index < 0 ? nullptr
                     : palette->PageControlSelector->itemData(index).value<TPageControl*>();
}

// Every page control on the panel except the prototype, in creation order.
inline std::vector<TPageControl*> RunTimePageControls(const TPalletteForm* palette) {
    std::vector<TPageControl*> result;
    for (auto* pages : palette->CtlPanel->findChildren<TPageControl*>(Qt::FindDirectChildrenOnly))
        if (pages != palette->PageControlProto)
            result.push_back(pages);
    return result;
}

inline QStringList TabTexts(const TPageControl* pages) {
    QStringList texts;
    for (int i = 0; i < pages->count(); ++i)
        texts << pages->tabText(i);
    return texts;
}

inline TTabSheet* SheetOf(const TPageControl* pages, const QString& caption) {
    for (int i = 0; i < pages->PageCount(); ++i)
        if (pages->Pages(i)->Caption() == caption)
            return pages->Pages(i);
    return nullptr;
}

inline std::vector<RvBtnElement*> ButtonsOn(const QWidget* sheet) {
    const QList<RvBtnElement*> found =
        sheet->findChildren<RvBtnElement*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

inline std::vector<RvBtnElement*> AllButtons(const TPalletteForm* palette) {
    const QList<RvBtnElement*> found = palette->findChildren<RvBtnElement*>();
    return {found.begin(), found.end()};
}

// The page control that the user sees in the page area (the topmost one).
inline TPageControl* PageControlInFront(const TPalletteForm* palette) {
    const QRect area = palette->PageControlProto->geometry();
    for (QWidget* hit = palette->CtlPanel->childAt(area.center()); hit; hit = hit->parentWidget())
        if (auto* pages = qobject_cast<TPageControl*>(hit))
            return pages;
    return nullptr;
}

// Down buttons among the arrow and the element buttons.
inline std::vector<TSpeedButton*> DownButtons(const TPalletteForm* palette) {
    std::vector<TSpeedButton*> down;
    if (palette->BtnArrow->Down())
        down.push_back(palette->BtnArrow);
    for (RvBtnElement* button : AllButtons(palette))
        if (button->Down())
            down.push_back(button);
    return down;
}

inline RvBtnElement* ButtonNamed(const TPalletteForm* palette, const QString& hint) {
    for (RvBtnElement* button : AllButtons(palette))
        if (button->Hint() == hint)
            return button;
    return nullptr;
}
