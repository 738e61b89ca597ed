// The drawing canvas: exclusive rectangle bounds, opaque text cells and
// bitmaps copied without transparency.

#include "toolkit/Canvas.h"
#include "toolkit/Fonts.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The three colours differ from each other and have a zero alpha byte, so they compare directly
// with what Pixel returns and tell apart untouched, outlined and filled pixels.
constexpr QRgb Background = 0x00FF00;
// No test sets a pen colour, so this is the outline colour a canvas must start with.
constexpr QRgb Pen = 0x000000;
constexpr QRgb Brush = 0xC0C0C0;

QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Background);
    return image;
}

QRgb Pixel(const QImage& image, int x, int y) {
    // An RGB32 image reports alpha 0xFF for its pixels, so Background would read back as
    // 0xFF00FF00; the mask leaves only the colour to compare.
    return image.pixel(x, y) & 0xFFFFFF;
}

// Every pixel outside area still shows the background.
void ExpectUntouchedOutside(const QImage& image, const QRect& area) {
    // An empty area contains no point, so the whole image is then checked. ASSERT_EQ leaves only
    // this helper at the first wrong pixel; the calling test goes on.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!area.contains(x, y)) {
                ASSERT_EQ(Pixel(image, x, y), Background) << x << "," << y;
            }
}

} // namespace

TEST(CanvasTest, RectangleOutlinesUpToButNotIncludingTheRightAndBottomBounds) {
    struct Case {
        // The second case covers the whole image. The last two, 2x2 and one pixel wide, have no
        // interior, so all their pixels must be pen-coloured.
        int x1, y1, x2, y2;
    } cases[] = {{2, 3, 7, 8}, {0, 0, 12, 10}, {4, 4, 6, 6}, {5, 1, 6, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
        QImage image = Blank(12, 10);
        {
            // The canvas lives only in this block, so it is gone before any pixel is read.
            TCanvas canvas(&image);
            canvas.SetBrushColor(Brush);
            canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
        }
        // This QRect constructor includes both corners, hence the -1: bounds 2,3,7,8 give columns
        // 2 to 6 and rows 3 to 7.
        const QRect area(QPoint(c.x1, c.y1), QPoint(c.x2 - 1, c.y2 - 1));
        ExpectUntouchedOutside(image, area);
        for (int y = c.y1; y < c.y2; ++y)
            for (int x = c.x1; x < c.x2; ++x) {
                // For 2,3,7,8 the edge is columns 2 and 6 and rows 3 and 7, which leaves 3x3
                // pixels of brush colour inside.
                const bool edge = x == c.x1 || y == c.y1 || x == c.x2 - 1 || y == c.y2 - 1;
                ASSERT_EQ(Pixel(image, x, y), edge ? Pen : Brush) << x << "," << y;
            }
    }
}

TEST(CanvasTest, EmptyRectangleDrawsNothing) {
    QImage image = Blank(10, 10);
    {
        TCanvas canvas(&image);
        canvas.Rectangle(5, 5, 5, 8);
        canvas.Rectangle(5, 5, 8, 5);
        // Bounds given in reverse count as empty too; they must not be swapped into a 4x4
        // rectangle.
        canvas.Rectangle(6, 6, 2, 2);
    }
    ExpectUntouchedOutside(image, QRect());
}

TEST(CanvasTest, TextOutFillsItsCellOpaquelyFromTheTopLeftCorner) {
    QImage image = Blank(80, 30);
    int width = 0;
    int height = 0;
    {
        TCanvas canvas(&image);
        canvas.SetBrushColor(Brush);
        // The cell is measured on the same canvas that draws it, so the test holds whatever font
        // is installed.
        width = canvas.TextWidth("Add1");
        height = canvas.TextHeight("Add1");
        canvas.TextOut(3, 2, "Add1");
    }
    const QRect cell(3, 2, width, height);
    ExpectUntouchedOutside(image, cell);
    int inked = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QRgb pixel = Pixel(image, x, y);
            // An opaque cell leaves no background showing, not even between the letters.
            ASSERT_NE(pixel, Background) << x << "," << y;
            // Anything but the brush colour counts as ink, so smoothed letter edges count along
            // with full pen pixels.
            inked += pixel != Brush;
        }
    EXPECT_GT(inked, 10);
}

TEST(CanvasTest, MeasuresWithTheDefaultFontOnItsDevice) {
    QImage image = Blank(10, 10);
    TCanvas canvas(&image);
    const QFont font = TCanvas::DefaultFont();
    EXPECT_EQ(font.family(),
              InstalledFontFamily(QStringLiteral("MS Sans Serif"), QFont::SansSerif));
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(canvas.Font(), font);
    // The metrics are taken for the image because a size in points becomes pixels through the
    // device's resolution.
    const QFontMetrics metrics(font, &image);
    EXPECT_EQ(canvas.TextHeight("Add1"), metrics.height());
    EXPECT_EQ(canvas.TextWidth("Add1"), metrics.horizontalAdvance("Add1"));
    EXPECT_GT(canvas.TextWidth("Add100"), canvas.TextWidth("Add1"));
    EXPECT_EQ(canvas.FontColor(), QColor(Qt::black));
}

TEST(CanvasTest, DrawCopiesEveryPixelWithoutTransparency) {
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(0x80, 0, 0x80, 0xFF));
    picture.setPixel(0, 0, qRgba(0xFF, 0, 0, 0));    // fully transparent
    picture.setPixel(2, 1, qRgba(0, 0, 0xFF, 0x40)); // half transparent
    QImage image = Blank(8, 8);
    {
        TCanvas canvas(&image);
        canvas.Draw(4, 5, picture);
        // A null picture must draw nothing; the check below would catch a mark at 0,0, which lies
        // outside the picture's area.
        canvas.Draw(0, 0, QImage());
    }
    ExpectUntouchedOutside(image, QRect(4, 5, 3, 2));
    // The picture's pixel 0,0 lands here. Blending would have left the green background, since its
    // alpha is 0; a plain copy gives full red.
    EXPECT_EQ(Pixel(image, 4, 5), 0xFF0000u);
    // This is the picture's pixel 2,1, drawn at 4+2, 5+1. Its blue arrives unmixed although its
    // alpha is 0x40.
    EXPECT_EQ(Pixel(image, 6, 6), 0x0000FFu);
    EXPECT_EQ(Pixel(image, 5, 5), 0x800080u);
}
