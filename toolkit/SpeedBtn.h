#pragma once
// A flat tool button that never takes the focus: grouped by GroupIndex among
// the buttons of one parent, can stay Down, draws a glyph whose bottom-left
// pixel's colour is transparent, and fires Click on a left press and release
// over the same button, after toggling Down.

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

class TSpeedButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(QPixmap Glyph READ GlyphPixmap WRITE SetGlyphPixmap)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(TButtonLayout Layout READ Layout WRITE SetLayout)

public:
    enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    Q_ENUM(TButtonLayout)

    explicit TSpeedButton(QWidget* parent = nullptr);

    int GroupIndex() const { return FGroupIndex; }
    // A down button that joins a group pushes that group's down button up;
    // one that leaves every group (0) goes up.
    void SetGroupIndex(int value);
    bool Down() const { return FDown; }
    // Going down pushes every other down button of the same parent and group
    // up; going up needs AllowAllUp. Only a button with a group can be down.
    void SetDown(bool value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    int NumGlyphs() const { return FNumGlyphs; }
    // 1 to 4; values outside are brought into that range.
    void SetNumGlyphs(int value);

    // The picture, all images side by side (NumGlyphs of them); the first is
    // drawn while enabled, the second (if any) while disabled.
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& glyph);
    QPixmap GlyphPixmap() const { return QPixmap::fromImage(FGlyph); }
    void SetGlyphPixmap(const QPixmap& glyph) { SetGlyph(glyph.toImage()); }

    // With ShowHint the hint is the tooltip, shown while any window of the
    // program is active (not only the button's own), never while another
    // program is.
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);

    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    QSize sizeHint() const override;

    // What a left press and release over the button does: toggles Down, then
    // fires Click. Assistive tools press the button through it.
    void PerformClick();

signals:
    // OnClick. Runs inside the default error report.
    void Click();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Every other down button of the same parent and group goes up.
    void PushSiblingsUp();
    // Cuts the picture into its images, the bottom-left pixel's colour masked.
    void PrepareGlyphs();
    // Forgets a press whose release will never reach this button.
    void CancelPress();
    // Repaints after Down changed and tells assistive tools.
    void DownChanged();

    int FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    int FNumGlyphs = 1;
    QImage FGlyph;
    QString FHint;
    bool FShowHint = false;
    TButtonLayout FLayout = blGlyphLeft;
    int FTag = 0;
    bool FPressed = false;     // left button held since a press on this button
    bool FMouseInside = false; // pointer over the button while pressed
    QPixmap FEnabledImage;     // first image, transparent colour masked out
    QPixmap FDisabledImage;    // second image, or a greyed look of the first
};
