#pragma once
// The application object: form creation order, the main-window rule, the
// default error report and the one application-wide focus-change handler.

#include "toolkit/Form.h"
#include "toolkit/Guarded.h"

#include <QApplication>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QPalette;
class QWindow;

// The classic desktop colours every window of the editor uses.
QPalette ClassicPalette();

// Receives what the default error report shows; tests install a recorder.
using ErrorReporter = std::function<void(const QString& title, const QString& text)>;

class TApplication : public QApplication, public TFormKeeper {
    Q_OBJECT
public:
    // The editor takes no arguments, and Qt is given none of them: only the
    // program's name (argv[0]), so that options Qt would read for itself
    // (-reverse, -platform, -display, -qwindowgeometry, -stylesheet, ...)
    // change nothing. One application object at a time.
    TApplication(int argc, char** argv);
    ~TApplication() override;

    // "/usr/bin/xTool.bin" -> "xtool": file name without folder and from its
    // first full stop on, the first letter as it stands and every later letter
    // lower case.
    static QString TitleFromExecutable(const QString& path);
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }

    // Backstop for exceptions escaping an event handler that no guard caught.
    // Presses and releases of mouse buttons other than left, right and middle
    // are dropped here, before any widget sees them.
    bool notify(QObject* receiver, QEvent* event) override;

    // The default error report: message + "." in a critical box titled with
    // the application title. The caller's handler has ended; the loop goes on.
    void ReportError(const QString& message);
    void ReportException(std::exception_ptr error);
    ErrorReporter SetErrorReporter(ErrorReporter reporter);

    // Constructs the form (its stored layout), stores it in the reference,
    // runs its creation handler and shows it when its layout says so. The
    // first form created is the main form. A failure in the constructor resets
    // the reference and passes on.
    template <class T> void CreateForm(T*& reference);

    TForm* MainForm() const { return FMainForm; }
    const std::vector<TForm*>& Forms() const { return FForms; }

    // The start-up sequence creates and shows the forms. Meanwhile a form's
    // Show leaves its activation to the window system, which activates a
    // window it maps anyway, and asking as well would activate it twice. The
    // end of the sequence asks for the form shown last, once. Screen readers
    // are told of activations and focus only once that form is active: then
    // of it alone.
    void BeginStartUp();
    void EndStartUp();
    bool StartingUp() const { return FStartingUp; }
    void ShownAtStartUp(TForm* form);

    // Shows the main form if hidden and runs the message loop until Terminate.
    int Run();
    void Terminate();
    // Destroys every form, the last created first.
    void DestroyForms();

    // One handler slot, replaced on every call; never called once the receiver
    // is going away.
    void SetOnActiveControlChange(QObject* receiver, std::function<void()> handler);
    void ForgetReceiver(QObject* receiver);
    static QWidget* ActiveControl() { return QApplication::focusWidget(); }

    // The forms minimise and come back as one group, as the application did
    // with its one task-bar entry: minimising the main form minimises every
    // other shown form; restoring any form of the minimised group (Qt gives
    // each its own task-bar entry) brings all of them back, each in the state
    // it had (a maximised one maximised), and activates the form that was
    // active before. Hidden forms stay hidden. Each form reports here.
    void FormStateChanged(TForm* form, Qt::WindowStates oldState, bool byWindowSystem) override;
    void FormActivated(TForm* form) override;

    // The rest of what the forms tell their keeper.
    bool IsMainForm(const TForm* form) const override { return form == FMainForm; }
    void MainFormClosed() override { Terminate(); }
    bool TakesActivation(TForm* form) override;
    void FormDestroyed(TForm* form) override { ForgetReceiver(form); }

private:
    void AddForm(TForm* form, std::function<void()> clearReference);
    void RunCreateHandler(TForm* form);
    void ActiveControlChanged();

    void StartUpSettled();

    QString FTitle;
    bool FStartingUp = false;
    // The form the start-up sequence showed last, and which is to be active
    // when the sequence has settled.
    QPointer<TForm> FShownLast;
    bool FSettling = false;
    ErrorReporter FReporter;
    std::vector<TForm*> FForms;
    std::vector<std::function<void()>> FReferenceResets;
    TForm* FMainForm = nullptr;
    QObject* FFocusReceiver = nullptr;
    std::function<void()> FFocusHandler;
    // The minimised group: each form with the state it comes back in.
    // hidden: the window system has minimised the window or taken it off the
    // screen since.
    struct TGroupMember {
        QPointer<TForm> form;
        Qt::WindowStates state;
        QPointer<QWindow> window;
        bool hidden;
    };
    void AddGroupMember(TForm* form, Qt::WindowStates state, bool hidden);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void MinimizeGroup(Qt::WindowStates mainState, bool byWindowSystem);
    void RestoreGroup(TForm* restored);
    bool FGroupMinimized = false;
    std::vector<TGroupMember> FGroup;
    QPointer<TForm> FActiveForm;
    QPointer<TForm> FActiveBeforeMinimize;
};

// The one application object (null outside a run).
extern TApplication* Application;

// Gives a control the keyboard focus, activating its window first, so that
// the focus change is reported at once.
void SetFocusTo(QWidget* control);

// Makes window's top-level window the program's active window now, with the
// activation and focus events sent before it returns (nullptr: none of the
// program's windows is active), as if the window system had activated it.
// It does not ask the window system; QWidget::activateWindow does that, and
// its answer arrives later.
void ActivateNow(QWidget* window);

template <class T> void TApplication::CreateForm(T*& reference) {
    reference = nullptr;
    auto form = std::make_unique<T>();
    reference = form.get();
    AddForm(form.release(), [&reference] { reference = nullptr; });
    RunCreateHandler(reference);
}
