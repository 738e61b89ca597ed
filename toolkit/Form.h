#pragma once
// A top-level window with a stored layout, creation and close handlers, close
// actions and the owner's registry of named components.

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Reads one of the stored layouts' pictures (their <pixmapfunction>), in the
// format its name ends with. Qt, left to guess, would load every image-format
// plugin installed to ask each whether it knows the format.
QPixmap LoadPicture(const char* path);

enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm;

// The one object that keeps the forms, the application object: told what
// becomes of each form, and asked which one is the main form.
class TFormKeeper {
public:
    virtual bool IsMainForm(const TForm* form) const = 0;
    // Closing the main form ends the run.
    virtual void MainFormClosed() = 0;
    // True when the keeper activates the form later (during start-up).
    virtual bool TakesActivation(TForm* form) = 0;
    virtual void FormStateChanged(TForm* form, Qt::WindowStates oldState, bool byWindowSystem) = 0;
    virtual void FormActivated(TForm* form) = 0;
    virtual void FormDestroyed(TForm* form) = 0;

protected:
    ~TFormKeeper() = default;
};

// The keeper every form reports to (null: none, outside a run).
void SetFormKeeper(TFormKeeper* keeper);

class TForm : public QWidget {
    Q_OBJECT
    // Stored layout settings, written by the window's layout file. Width and
    // Height are outer sizes for a 4-pixel border and a 19-pixel caption;
    // ClientWidth/ClientHeight, when given, set the client area directly.
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(int FontHeight READ FontHeight WRITE SetFontHeight)
    Q_PROPERTY(bool Visible READ StoredVisible WRITE SetStoredVisible)
    Q_PROPERTY(QString ActiveControl READ ActiveControlName WRITE SetActiveControlName)

public:
    static constexpr int BorderWidth = 4;
    static constexpr int CaptionHeight = 19;

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    int Left() const { return FLeft; }
    void SetLeft(int value) { FLeft = value; }
    int Top() const { return FTop; }
    void SetTop(int value) { FTop = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    int ClientWidth() const { return FClientWidth; }
    void SetClientWidth(int value) { FClientWidth = value; }
    int ClientHeight() const { return FClientHeight; }
    void SetClientHeight(int value) { FClientHeight = value; }
    const QString& FontName() const { return FFontName; }
    void SetFontName(const QString& value);
    int FontHeight() const { return FFontHeight; }
    void SetFontHeight(int value);
    bool StoredVisible() const { return FStoredVisible; }
    void SetStoredVisible(bool value) { FStoredVisible = value; }
    const QString& ActiveControlName() const { return FActiveControlName; }
    void SetActiveControlName(const QString& value) { FActiveControlName = value; }

    // Owner registry. A component inserted here is owned by this form (it must
    // also be a Qt descendant of it, so that it is destroyed with it) and is
    // found by name ignoring the case of ASCII letters.
    void InsertComponent(QObject* component);
    void RemoveComponent(QObject* component);
    QObject* FindComponent(const QString& name) const;
    // Names a component this form owns: the name must be empty or a valid
    // identifier, and no other owned component may carry it. Raises
    // EComponentError otherwise, leaving the old name.
    void SetComponentName(QObject* component, const QString& name);
    const std::vector<QObject*>& Components() const { return FComponents; }

    // Makes the window visible, brings it to the front and activates it.
    void Show();
    // The control that has (or gets, when the window is activated) the focus.
    QWidget* ActiveControl() const { return focusWidget(); }

    // Run by the application object, each inside the default error report.
    void DoCreate();
    void DoDestroy();

signals:
    void OnCreate();
    void OnClose(TCloseAction& action);
    void OnDestroy();
    // A press on the window's own surface, in client coordinates.
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    // Called by each window's constructor once its layout file is set up: places and sizes the
    // window (its font was set as the layout named it), registers the controls of the stored
    // layout as components of this form and focuses the active control. The layout's control
    // names are read from the resource ":/layouts/<window name>.ui", the window name being the
    // one the layout gives the window; Qt's inner objects are never components.
    void LayoutLoaded();

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ApplyStoredFont();

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    int FClientWidth = 0;
    int FClientHeight = 0;
    QString FFontName;
    int FFontHeight = 0;
    bool FStoredVisible = false;
    QString FActiveControlName;
    std::vector<QObject*> FComponents;

    // The registry's name index, so that a lookup does not compare against
    // every component: each named component under its name's UTF-8 with ASCII
    // letters lower-cased, in registry order (insertion numbers tell it). It
    // follows every rename through objectNameChanged.
    struct TIndexEntry {
        std::string key;
        std::uint64_t order;
    };
    std::unordered_map<QObject*, TIndexEntry> FIndexed;
    std::unordered_map<std::string, std::vector<QObject*>> FByName;
    std::uint64_t FNextOrder = 0;
    void IndexName(QObject* component, const QString& name);
    void UnindexName(QObject* component);
};

// A component name: empty, or a letter or "_" followed by letters, digits and
// "_", ASCII only.
bool IsValidIdent(const QString& name);
