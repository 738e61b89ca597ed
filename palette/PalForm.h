#pragma once
// The palette window and its element buttons: one button per catalogue
// element, grouped in pages and sheets, and the single current choice.

#include "toolkit/Form.h"
#include "toolkit/SpeedBtn.h"

#include <functional>
#include <memory>

class RvElement;
class RvElementBuilder;
class TComboBox;
class TPageControl;
class TPanel;
class TTabSheet;
namespace Ui {
class TPalletteForm;
}

// A palette button: owns the catalogue element it stands for and shows its
// icon, read from the icon folder when it is created.
class RvBtnElement : public TSpeedButton {
    Q_OBJECT
public:
    // Takes ownership of element (also when loading the icon fails) and
    // registers the button with owner; sets no position, size or parent.
    RvBtnElement(TForm* owner, RvElement* element);
    ~RvBtnElement() override;

    RvElement* GetElement() const { return FElement.get(); }
    // The button's picture, empty when no icon was loaded.
    const QImage& GetGlyph() const { return Glyph(); }

private:
    std::unique_ptr<RvElement> FElement;
};

class TPalletteForm : public TForm {
    Q_OBJECT
public:
    // Where the palette takes its elements from; the built-in catalogue
    // unless replaced (tests hand in builders of their own).
    using BuilderFactory = std::function<std::unique_ptr<RvElementBuilder>()>;
    static BuilderFactory MakeBuilder;

    explicit TPalletteForm(QWidget* parent = nullptr);
    ~TPalletteForm() override;

    // True when an element button is the choice, false when the arrow is.
    bool HasSelection() const { return FSelected != nullptr; }
    RvBtnElement* Selected() const { return FSelected; }

    // Creates the pages, sheets and buttons for every element of the builder.
    void BuildAll();
    // Puts the element's button on the sheet of pageControl whose caption
    // matches its "sheet", creating that sheet when there is none.
    void AddElemToPageControl(std::unique_ptr<RvElement> element, TPageControl* pageControl);
    // Creates the element's button at the sheet's next free place.
    void AddElemToTabSheet(std::unique_ptr<RvElement> element, TTabSheet* sheet);
    // Left, top, height and width of target become those of source.
    static void CopyBounds(QWidget* target, const QWidget* source);

    // The stored controls.
    TPanel* CtlPanel;
    TSpeedButton* BtnArrow;
    TComboBox* PageControlSelector;
    TPageControl* PageControlProto;
    TTabSheet* TabSheetProto;
    TSpeedButton* SpeedButtonProto;

public slots:
    void FormCreate();
    void FormClose(TCloseAction& Action);
    void FormDestroy();
    // The user picked a page: show it alone and go back to the arrow.
    void PageControlSelectorChange();
    // A click of the arrow or of an element button (the sender).
    void OnAnyButtonClick();

public:
    // The click handler's work, Sender being the clicked button.
    void OnAnyButtonClick(QObject* Sender);

private:
    // Position of the first selector entry equal to page by the locale's
    // case rules; -1 when none.
    int IndexOfPage(const QString& page) const;
    TPageControl* PageOfEntry(int index) const;

    std::unique_ptr<Ui::TPalletteForm> FUi;
    std::unique_ptr<RvElementBuilder> FBuilder;
    RvBtnElement* FSelected = nullptr;
};

extern TPalletteForm* PalletteForm;
