#pragma once
// A raised panel on the button face; with AlignClient it keeps filling its
// parent's client area.

#include <QFrame>

class TPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool AlignClient READ AlignClient WRITE SetAlignClient)
public:
    explicit TPanel(QWidget* parent = nullptr);
    bool AlignClient() const { return FAlignClient; }
    void SetAlignClient(bool value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FAlignClient = false;
};
