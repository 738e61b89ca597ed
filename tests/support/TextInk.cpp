#include "support/TextInk.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The widget's own painting, on a transparent ground, with the colours of
// the given roles made transparent (none: as it is).
QImage Painted(QWidget* widget, const std::vector<QPalette::ColorRole>& transparent) {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const bool ownPalette = widget->testAttribute(Qt::WA_SetPalette);
    const QPalette saved = widget->palette();
    QPalette changed = saved;
    for (const QPalette::ColorRole role : transparent)
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            changed.setColor(group, role, Qt::transparent);
    if (!transparent.empty())
        widget->setPalette(changed);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    if (!transparent.empty())
        widget->setPalette(ownPalette ? saved : QPalette());
    return image;
}

QRect Differing(const QImage& a, const QImage& b, const QRect& area) {
    QRect ink;
    const QRect within = area & a.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

QRect TextInk(QWidget* widget, const QRect& area,
              const std::vector<QPalette::ColorRole>& textRoles) {
    const QImage shown = Painted(widget, {});
    return Differing(shown, Painted(widget, textRoles), area);
}

QRect FreeInk(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    const QPoint origin(2 * metrics.height(), 2 * metrics.height());
    QImage image(metrics.horizontalAdvance(text) + 2 * origin.x(), 2 * origin.y(),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(origin, text);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                ink |= QRect(x, y, 1, 1);
    return ink.translated(-origin);
}

int TabFrameTop(QTabBar* bar, int index) {
    const QImage frame = Painted(bar, {bar->foregroundRole()});
    // Clear of the tab's side edges and rounded corners.
    const QRect tab = bar->tabRect(index).adjusted(3, 0, -3, 0);
    for (int y = tab.top(); y <= tab.bottom(); ++y)
        for (int x = tab.left(); x <= tab.right(); ++x)
            if (qAlpha(frame.pixel(x, y)) != 0)
                return y;
    return -1;
}

int TabFrameBelow(QTabWidget* pages, int index) {
    QTabBar* bar = pages->tabBar();
    // The page control as it shows, the bar included, without the captions.
    const QImage shown = Painted(pages, {bar->foregroundRole()});
    const QRect tab = bar->tabRect(index).adjusted(3, 0, -3, 0).translated(bar->pos());
    // Down from the middle of the tab, where it shows its own fill.
    const int middle = tab.center().y();
    for (int y = middle + 1; y < bar->y() + bar->height(); ++y)
        for (int x = tab.left(); x <= tab.right(); ++x)
            if (shown.pixel(x, y) != shown.pixel(x, middle))
                return y - bar->y();
    return bar->height();
}

void ExpectCaptionsInsideTabs(QTabWidget* pages) {
    QTabBar* bar = pages->tabBar();
    // The dotted frame of the keyboard focus would hide parts of a caption.
    bar->clearFocus();
    const int was = pages->currentIndex();
    for (int current = 0; current < pages->count(); ++current) {
        pages->setCurrentIndex(current);
        for (int i = 0; i < bar->count(); ++i) {
            const QString caption = bar->tabText(i);
            SCOPED_TRACE(caption.toStdString() + (i == current ? " (current)" : " (behind)"));
            const QRect tab = bar->tabRect(i);
            const QRect ink = TextInk(bar, tab, {bar->foregroundRole()});
            const QRect free = FreeInk(bar->font(), caption);
            ASSERT_FALSE(ink.isEmpty()) << "no caption shows";
            EXPECT_GT(ink.top(), TabFrameTop(bar, i)) << "the caption reaches the tab's frame";
            EXPECT_LT(ink.bottom(), TabFrameBelow(pages, i))
                << "the caption reaches the frame line under the tab";
            EXPECT_EQ(ink.height(), free.height()) << "rows of the caption are cut off";
            // Centred on a fraction of a pixel, the glyphs' edges may shade
            // one column more or less.
            EXPECT_NEAR(ink.width(), free.width(), 1) << "columns of the caption are cut off";
            EXPECT_GT(ink.left(), tab.left());
            EXPECT_LT(ink.right(), tab.right());
        }
    }
    pages->setCurrentIndex(was);
}

void ExpectEntriesWhole(QComboBox* box) {
    const int was = box->currentIndex();
    for (const bool focused : {false, true}) {
        if (focused) {
            // The box's window active and the box focused, as a palette's page
            // selector always is while its window is active: the style then
            // frames the entry with its dotted focus line.
            box->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
            box->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(box->hasFocus());
        }
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.frame = box->hasFrame();
        const QRect frame =
            box->style()->subElementRect(QStyle::SE_ComboBoxFocusRect, &option, box);
        for (int i = 0; i < box->count(); ++i) {
            box->setCurrentIndex(i);
            const QString entry = box->itemText(i);
            SCOPED_TRACE(entry.toStdString() + (focused ? " (focused)" : ""));
            // The style draws the entry in these, the drop-down arrow in others.
            const QRect ink =
                TextInk(box, box->rect(), {QPalette::Text, QPalette::HighlightedText});
            const QRect free = FreeInk(box->font(), entry);
            ASSERT_FALSE(ink.isEmpty()) << "no entry shows";
            EXPECT_EQ(ink.width(), free.width()) << "columns of the entry are cut off";
            EXPECT_EQ(ink.height(), free.height()) << "rows of the entry are cut off";
            if (focused) {
                // Inside the line, not on it.
                EXPECT_GT(ink.left(), frame.left()) << "the focus line crosses the entry";
                EXPECT_LT(ink.right(), frame.right()) << "the focus line crosses the entry";
                EXPECT_GT(ink.top(), frame.top()) << "the focus line crosses the entry";
                EXPECT_LT(ink.bottom(), frame.bottom()) << "the focus line crosses the entry";
            }
        }
    }
    box->setCurrentIndex(was);
}
