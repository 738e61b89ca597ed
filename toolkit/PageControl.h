#pragma once
// A page control whose tabs are exactly TabHeight pixels high, and the sheets
// it shows, each with its caption and a general-purpose Tag.

#include <QTabWidget>

#include <cstdint>

class TTabSheet;

class TPageControl : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)
public:
    explicit TPageControl(QWidget* parent = nullptr);

    // 0 leaves the height to the style.
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int value);

    // The sheets in the order they were added.
    int PageCount() const { return count(); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    // Shows the sheet, hides the one shown before and selects its tab.
    void SetActivePage(TTabSheet* sheet);

protected:
    // A sheet's tab is labelled with its caption, however it was added.
    void tabInserted(int index) override;

private:
    int FTabHeight = 0;
};

// A sheet: invisible until it is added to a page control, then it fills that
// control's page area.
class TTabSheet : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    explicit TTabSheet(QWidget* parent = nullptr);

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    std::int32_t Tag() const { return FTag; }
    void SetTag(std::int32_t value) { FTag = value; }

    TPageControl* PageControl() const;
    // Appends this sheet as the last one of pageControl, its tab labelled with
    // the caption.
    void SetPageControl(TPageControl* pageControl);

private:
    QString FCaption;
    std::int32_t FTag = 0;
};
