#include "toolkit/PageControl.h"

#include "toolkit/Fonts.h"
#include "toolkit/describe/Describe.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QTabBar>

#include <algorithm>
#include <limits>

namespace {

// Tabs of a fixed height; 0 leaves it to the style.
class TTabBar : public QTabBar {
public:
    explicit TTabBar(QWidget* parent) : QTabBar(parent) {}

    void SetFixedTabHeight(int height) {
        FHeight = height;
        FitFont();
        // Let the bar measure its tabs again.
        setIconSize(iconSize());
        updateGeometry();
    }

protected:
    bool event(QEvent* event) override {
        const bool handled = QTabBar::event(event);
        if (event->type() == QEvent::Polish)
            FitFont();
        return handled;
    }
    void changeEvent(QEvent* event) override {
        QTabBar::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            FitFont();
    }

private:
    // Captions stay inside tabs of a fixed height: the inherited font is
    // narrowed until letters drawn where the style draws captions lie below
    // the tab's frame and above its bottom. Not before the bar is polished
    // (shown or measured): while a stored layout is being loaded, the
    // window's font is still to come, and every size tried costs a font
    // match.
    void FitFont() {
        if (FHeight <= 0 || FFitting || !testAttribute(Qt::WA_WState_Polished))
            return;
        FFitting = true;
        QFont fitted = parentWidget() ? parentWidget()->font() : font();
        const int pixels =
            fitted.pixelSize() > 0 ? fitted.pixelSize() : QFontInfo(fitted).pixelSize();
        // Start where the line, which grows about in proportion to the size,
        // is as high as the tab: the letters take less than the line, so they
        // fit there or a size or two further, and the letters of the size in
        // use need not be measured as well.
        const int guess = pixels * FHeight / std::max(1, QFontMetrics(fitted).height());
        fitted.setPixelSize(FittingPixelSize(pixels, guess, [&fitted, this](int size) {
            fitted.setPixelSize(size);
            return LettersFit(fitted);
        }));
        setFont(fitted);
        FFitting = false;
    }

    // The first row inside the tab's frame, a line along its top; a tab that
    // is not the current one is lowered by the style's shift. (A page
    // control's tabs are at its top.)
    int FrameTop(bool current) const {
        const int shift =
            current ? 0 : style()->pixelMetric(QStyle::PM_TabBarTabShiftVertical, nullptr, this);
        return shift + 1;
    }

    // The first row below the tabs that is frame: the sheet's frame overlaps
    // the bottom of the tab bar, and its top line runs under every tab
    // behind the current one.
    int FrameBelow() const {
        const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
        return FHeight - std::clamp(overlap, 0, FHeight);
    }

    // Whether letters drawn with font stay inside the frames of the current
    // tab and of the others, descenders clear of the line under them. The
    // style centres the line (ascent and descent) in its text rectangle, and
    // the glyphs stand on the pixel row nearest to the baseline. Every glyph measured is loaded:
    // the letters that reach highest and lowest come first, the first one that does not fit ends
    // the search, and the small letters that keep between the x-height and the baseline (a, c, e,
    // ...) are left out.
    bool LettersFit(const QFont& font) const {
        const QFontMetricsF line(font);
        QStyleOptionTab option;
        option.initFrom(this);
        option.shape = shape();
        // Only the tab's height matters to the text's rows.
        option.rect = QRect(0, 0, 4 * FHeight, FHeight);
        // The rows, relative to the baseline, that both tabs leave to glyphs.
        int top = std::numeric_limits<int>::min();
        int bottom = std::numeric_limits<int>::max();
        for (const bool current : {false, true}) {
            option.state.setFlag(QStyle::State_Selected, current);
            const QRect text = style()->subElementRect(QStyle::SE_TabBarTabText, &option, this);
            const int baseline =
                qRound(text.top() + (text.height() - line.height()) / 2 + line.ascent());
            top = std::max(top, FrameTop(current) - baseline);
            bottom = std::min(bottom, FrameBelow() - 1 - baseline);
        }
        const QRawFont glyphs = QRawFont::fromFont(font);
        for (const quint32 glyph : glyphs.glyphIndexesForString(
                 QStringLiteral("bdfhikltgjpqyABCDEFGHIJKLMNOPQRSTUVWXYZ"))) {
            const QRectF ink = glyphs.boundingRect(glyph);
            if (ink.isEmpty())
                continue;
            if (qRound(ink.top()) < top || qRound(ink.top()) + qRound(ink.height()) - 1 > bottom)
                return false;
        }
        return true;
    }

protected:
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        if (FHeight > 0)
            size.setHeight(FHeight);
        return size;
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    int FHeight = 0;
    bool FFitting = false;
};

} // namespace

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
    // Opaque, as a classic page control is: the strip beside the tabs and the
    // sheets show the window colour, never the controls that lie beneath.
    setAutoFillBackground(true);
    setTabBar(new TTabBar(this));
    // A tab chosen with the mouse leaves the keyboard focus where it was, so
    // Qt tells no screen reader of it: tell the tab as where the user is, as
    // a tab that has the focus is told, read with its new state.
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && !tabBar()->hasFocus())
            AnnounceUserAt(tabBar(), index);
    });
    // The classic page area lies 4 pixels inside the control's edges, where
    // Qt's pane frame leaves 2: a sheet of a 188-pixel control is 180 wide.
    if (auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
        stack->setContentsMargins(2, 2, 2, 2);
}

void TPageControl::SetTabHeight(int value) {
    FTabHeight = value;
    static_cast<TTabBar*>(tabBar())->SetFixedTabHeight(value);
}

TTabSheet* TPageControl::Pages(int index) const {
    return qobject_cast<TTabSheet*>(widget(index));
}

TTabSheet* TPageControl::ActivePage() const {
    return qobject_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* sheet) {
    setCurrentWidget(sheet);
}

void TPageControl::tabInserted(int index) {
    QTabWidget::tabInserted(index);
    if (TTabSheet* sheet = Pages(index))
        setTabText(index, sheet->Caption());
}

TTabSheet::TTabSheet(QWidget* parent) : QWidget(parent) {
    // Shown only as a page of its page control.
    hide();
}

void TTabSheet::SetCaption(const QString& caption) {
    FCaption = caption;
    if (TPageControl* pages = PageControl())
        pages->setTabText(pages->indexOf(this), caption);
}

TPageControl* TTabSheet::PageControl() const {
    // A page lives in the page control's stack of pages.
    QWidget* stack = parentWidget();
    if (!qobject_cast<QStackedWidget*>(stack))
        return nullptr;
    auto* pages = qobject_cast<TPageControl*>(stack->parentWidget());
    return pages && pages->indexOf(this) >= 0 ? pages : nullptr;
}

void TTabSheet::SetPageControl(TPageControl* pageControl) {
    if (TPageControl* old = PageControl())
        old->removeTab(old->indexOf(this));
    if (pageControl)
        pageControl->addTab(this, FCaption);
}
