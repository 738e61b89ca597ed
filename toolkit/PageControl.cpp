#include "toolkit/PageControl.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>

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
        if (event->type() == QEvent::FontChange)
            FitFont();
    }

private:
    // Captions stay inside tabs of a fixed height: the inherited font is
    // narrowed until its line fits. Not before the bar is polished (shown or
    // measured): while a stored layout is being loaded, the window's font is
    // still to come, and every size tried costs a font match.
    void FitFont() {
        if (FHeight <= 0 || FFitting || !testAttribute(Qt::WA_WState_Polished))
            return;
        FFitting = true;
        QFont fitted = parentWidget() ? parentWidget()->font() : font();
        const int pixels =
            fitted.pixelSize() > 0 ? fitted.pixelSize() : QFontInfo(fitted).pixelSize();
        const auto fits = [&fitted, this](int size) {
            fitted.setPixelSize(size);
            return QFontMetrics(fitted).height() <= FHeight;
        };
        if (!fits(pixels)) {
            // The largest smaller size that fits, 6 at least. Each size tried
            // loads a font, so start where the line height, which grows about
            // in proportion to the size, says it fits, and look around there.
            const int height = QFontMetrics(fitted).height();
            int size = std::clamp(pixels * FHeight / height, 6, std::max(6, pixels - 1));
            while (size > 6 && !fits(size))
                --size;
            while (size + 1 < pixels && fits(size + 1))
                ++size;
            fitted.setPixelSize(size);
        }
        setFont(fitted);
        FFitting = false;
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
