#pragma once
// A drop-down box, either with an edit field (csDropDown, the default) or
// pick only (csDropDownList). The edit field's text is the user's own: Qt's
// editable box would add it to the list on Enter and complete typing from the
// list; this one does neither, so the list holds only what the program puts
// there. The entries of the drop-down list are ItemHeight pixels high, and
// the mouse wheel steps through them only while the box has the keyboard
// focus. A pick-only box draws its entry inside the style's focus line and
// narrows its font until every entry stands whole there.

#include <QComboBox>

class TComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)

public:
    enum TComboBoxStyle { csDropDown, csDropDownList };
    Q_ENUM(TComboBoxStyle)

    explicit TComboBox(QWidget* parent = nullptr);

    TComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboBoxStyle style);

    // 0 leaves the height to the style.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void FitFont();

    int FItemHeight = 0;
    bool FFitting = false;
    bool FNarrowed = false;
    // How far a pick-only box draws its entry right of where the style
    // starts it: inside the focus line.
    int FLabelShift = 0;
};
