#include "toolkit/Canvas.h"

#include "toolkit/Fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>

TCanvas::TCanvas(QPaintDevice* device)
    : FPainter(device), FFont(DefaultFont()),
      FFontColor(QGuiApplication::palette().color(QPalette::WindowText)) {
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setFont(FFont);
}

QFont TCanvas::DefaultFont() {
    QFont font(InstalledFontFamily(QStringLiteral("MS Sans Serif"), QFont::SansSerif));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

void TCanvas::SetFont(const QFont& font) {
    FFont = font;
    FPainter.setFont(FFont);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1)
        return;
    // Filled pixel areas rather than a stroked path: the outline and the
    // inside land exactly on the stated pixels whatever the pen's join rules.
    const QRect whole(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    FPainter.fillRect(whole, FPenColor);
    const QRect inside = whole.adjusted(1, 1, -1, -1);
    if (inside.isValid())
        FPainter.fillRect(inside, FBrushColor);
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    const QFontMetrics metrics = FPainter.fontMetrics();
    FPainter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), FBrushColor);
    FPainter.setPen(FFontColor);
    FPainter.drawText(x, y + metrics.ascent(), text);
}

void TCanvas::Draw(int x, int y, const QImage& image) {
    if (image.isNull())
        return;
    // Without an alpha channel nothing can blend with what lies below.
    FPainter.drawImage(x, y, image.convertToFormat(QImage::Format_RGB32));
}

int TCanvas::TextWidth(const QString& text) const {
    return FPainter.fontMetrics().horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&) const {
    return FPainter.fontMetrics().height();
}
