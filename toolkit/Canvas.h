#pragma once
// A drawing canvas over QPainter with the classic primitives: an outlined and
// filled rectangle with exclusive right and bottom bounds, text on an opaque
// background, and bitmaps copied pixel for pixel.

#include <QColor>
#include <QFont>
#include <QPainter>

class QImage;
class QPaintDevice;
class QString;

class TCanvas {
public:
    // Paints on device until destroyed. Pen black, brush white, and the
    // classic default font ("MS Sans Serif", 8 points, window-text colour).
    explicit TCanvas(QPaintDevice* device);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The font every new canvas starts with; where the named family is
    // missing, the sans-serif fontconfig matches for it, of the same size.
    static QFont DefaultFont();

    const QColor& PenColor() const { return FPenColor; }
    void SetPenColor(const QColor& color) { FPenColor = color; }
    const QColor& BrushColor() const { return FBrushColor; }
    void SetBrushColor(const QColor& color) { FBrushColor = color; }
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& font);
    const QColor& FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& color) { FFontColor = color; }

    // A one-pixel outline in the pen colour around the pixels x1..x2-1 and
    // y1..y2-1, the inside filled with the brush. Nothing when empty.
    void Rectangle(int x1, int y1, int x2, int y2);
    // The text cell's top-left corner at (x, y), font colour on the brush.
    void TextOut(int x, int y, const QString& text);
    // The image at its own size, every pixel copied as it is (no colour or
    // alpha is treated as transparent). An empty image draws nothing.
    void Draw(int x, int y, const QImage& image);

    // Measured with the font in use on this device.
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

private:
    QPainter FPainter;
    QColor FPenColor = Qt::black;
    QColor FBrushColor = Qt::white;
    QFont FFont;
    QColor FFontColor;
};
