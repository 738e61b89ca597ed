#include "toolkit/Application.h"

#include "toolkit/Form.h"
#include "toolkit/describe/Describe.h"
#include "toolkit/platform/Platform.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>

#include <cstdio>

TApplication* Application = nullptr;

QPalette ClassicPalette() {
    // The stored layouts were made with these colours: silver button face,
    // white highlight and black shadow on the bevels, navy selection.
    QPalette palette;
    const QColor face(0xC0, 0xC0, 0xC0);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
    palette.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, face);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    return palette;
}

namespace {

// What Qt is given instead of the command line. Qt keeps referring to its
// arguments while the application object lives, so they cannot be locals.
int QtArgumentCount = 0;
char* QtArguments[] = {nullptr, nullptr};

int& ProgramNameOnly(int argc, char** argv) {
    QtArgumentCount = argc > 0 && argv ? 1 : 0;
    QtArguments[0] = QtArgumentCount ? argv[0] : nullptr;
    return QtArgumentCount;
}

} // namespace

TApplication::TApplication(int argc, char** argv)
    : QApplication(ProgramNameOnly(argc, argv), QtArguments) {
    Application = this;
    // The stored layouts were made for the classic Windows look.
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows")))
        setStyle(classic);
    setPalette(ClassicPalette());
    // Closing the main form ends the run; no other window does.
    setQuitOnLastWindowClosed(false);
    SetFormKeeper(this);
    SetFailureReport([this](std::exception_ptr error) { ReportException(std::move(error)); });
    FTitle = TitleFromExecutable(argc > 0 && argv ? QString::fromLocal8Bit(argv[0]) : QString());
    connect(this, &QApplication::focusChanged, this, &TApplication::ActiveControlChanged);
}

TApplication::~TApplication() {
    DestroyForms();
    SetFailureReport({});
    SetFormKeeper(nullptr);
    Application = nullptr;
}

QString TApplication::TitleFromExecutable(const QString& path) {
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    // The first letter stays as the file names it; only the rest is lowered.
    const qsizetype first = name.front().isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

namespace {

// The class library knows three mouse buttons; Qt also delivers Back, Forward
// and every further button as presses and releases, which its widgets and ours
// would take for clicks. Those never reach a widget.
bool IsOtherButtonEvent(const QObject* receiver, const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return false;
    }
    if (!receiver->isWidgetType())
        return false;
    const Qt::MouseButton button = static_cast<const QMouseEvent*>(event)->button();
    return button != Qt::NoButton && button != Qt::LeftButton && button != Qt::RightButton &&
           button != Qt::MiddleButton;
}

} // namespace

bool TApplication::notify(QObject* receiver, QEvent* event) {
    if (IsOtherButtonEvent(receiver, event))
        return true;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(std::current_exception());
        return true;
    }
}

void TApplication::ReportError(const QString& message) {
    const QString text = message + u'.';
    if (FReporter) {
        FReporter(FTitle, text);
        return;
    }
    QMessageBox::critical(activeWindow(), FTitle, text);
}

void TApplication::ReportException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ReportError(QString::fromStdString(e.what()));
    } catch (...) {
        ReportError(QStringLiteral("Unknown failure"));
    }
}

ErrorReporter TApplication::SetErrorReporter(ErrorReporter reporter) {
    std::swap(FReporter, reporter);
    return reporter;
}

void TApplication::AddForm(TForm* form, std::function<void()> clearReference) {
    FForms.push_back(form);
    FReferenceResets.push_back(std::move(clearReference));
    if (!FMainForm)
        FMainForm = form;
}

void TApplication::RunCreateHandler(TForm* form) {
    form->DoCreate();
    if (form->StoredVisible())
        form->Show();
}

void TApplication::BeginStartUp() {
    FStartingUp = true;
    FShownLast = nullptr;
    HoldActivationNotices(true);
}

void TApplication::EndStartUp() {
    FStartingUp = false;
    TForm* last = FShownLast;
    if (!last || !last->isVisible() || last->isActiveWindow()) {
        StartUpSettled();
        return;
    }
    // The window system grants the activation later, or never.
    FSettling = true;
    last->activateWindow();
    constexpr int Patience = 1000; // ms
    QTimer::singleShot(Patience, this, [this] { StartUpSettled(); });
}

void TApplication::ShownAtStartUp(TForm* form) {
    FShownLast = form;
}

bool TApplication::TakesActivation(TForm* form) {
    if (!FStartingUp)
        return false;
    ShownAtStartUp(form);
    return true;
}

void TApplication::StartUpSettled() {
    if (!FSettling && FStartingUp)
        return;
    FSettling = false;
    FShownLast = nullptr;
    HoldActivationNotices(false);
}

int TApplication::Run() {
    if (FMainForm && !FMainForm->isVisible())
        FMainForm->show();
    return exec();
}

// exit() rather than quit(): quit() asks every window to close first, and
// windows decide for themselves what closing means.
void TApplication::Terminate() {
    exit(0);
}

void TApplication::DestroyForms() {
    while (!FForms.empty()) {
        TForm* form = FForms.back();
        form->DoDestroy();
        delete form;
        FForms.pop_back();
        FReferenceResets.back()();
        FReferenceResets.pop_back();
    }
    FMainForm = nullptr;
}

void TApplication::SetOnActiveControlChange(QObject* receiver, std::function<void()> handler) {
    FFocusReceiver = receiver;
    FFocusHandler = std::move(handler);
}

void TApplication::ForgetReceiver(QObject* receiver) {
    if (FFocusReceiver == receiver) {
        FFocusReceiver = nullptr;
        FFocusHandler = nullptr;
    }
}

void TApplication::ActiveControlChanged() {
    if (FFocusHandler)
        Guarded(FFocusHandler);
}

void TApplication::FormActivated(TForm* form) {
    FActiveForm = form;
    if (FSettling && form == FShownLast)
        StartUpSettled();
}

void TApplication::FormStateChanged(TForm* form, Qt::WindowStates oldState, bool byWindowSystem) {
    const bool wasMinimized = oldState.testFlag(Qt::WindowMinimized);
    const bool minimized = form->isMinimized();
    if (wasMinimized == minimized)
        return;
    if (minimized && form == FMainForm && !FGroupMinimized) {
        MinimizeGroup(oldState, byWindowSystem);
    } else if (!minimized && FGroupMinimized) {
        // On its way to being minimised a window may pass through other
        // states that the window system reports (a maximised one is briefly
        // shown as normal); only a window it has minimised or taken off the
        // screen can have been restored by the user.
        if (byWindowSystem)
            for (const TGroupMember& member : FGroup)
                if (member.form == form && !member.hidden)
                    return;
        RestoreGroup(form);
    }
}

void TApplication::AddGroupMember(TForm* form, Qt::WindowStates state, bool hidden) {
    QWindow* window = form->windowHandle();
    FGroup.push_back({form, state, window, hidden || !window || !window->isExposed()});
    if (window)
        window->installEventFilter(this);
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
    const bool minimizedBySystem =
        event->type() == QEvent::WindowStateChange && event->spontaneous() &&
        static_cast<QWindow*>(watched)->windowStates().testFlag(Qt::WindowMinimized);
    if (event->type() == QEvent::Expose || minimizedBySystem)
        for (TGroupMember& member : FGroup)
            if (member.window == watched && (minimizedBySystem || !member.window->isExposed()))
                member.hidden = true;
    return QApplication::eventFilter(watched, event);
}

void TApplication::MinimizeGroup(Qt::WindowStates mainState, bool byWindowSystem) {
    FGroupMinimized = true;
    FActiveBeforeMinimize = FActiveForm;
    FGroup.clear();
    AddGroupMember(FMainForm, mainState & ~(Qt::WindowMinimized | Qt::WindowActive),
                   byWindowSystem);
    for (TForm* form : FForms) {
        if (form == FMainForm || !form->isVisible() || form->isMinimized())
            continue;
        const Qt::WindowStates state = form->windowState() & ~Qt::WindowActive;
        AddGroupMember(form, state, false);
        // Minimised with its other states kept, as the window system does.
        form->setWindowState(state | Qt::WindowMinimized);
    }
}

void TApplication::RestoreGroup(TForm* restored) {
    // Cleared first: each form restored below reports its change again.
    FGroupMinimized = false;
    const std::vector<TGroupMember> group = std::move(FGroup);
    FGroup.clear();
    // A manager that keeps minimised windows mapped (mutter) ignores the map
    // request that restores them in Qt: it is asked as a task bar asks.
    bool keptMapped = false;
    for (const TGroupMember& member : group) {
        if (member.window)
            member.window->removeEventFilter(this);
        TForm* form = member.form;
        if (!form || form == restored || !form->isVisible() || !form->isMinimized())
            continue;
        form->setWindowState(member.state);
        keptMapped = AskToRestoreKeptWindow(form) || keptMapped;
    }
    TForm* active = FActiveBeforeMinimize;
    FActiveBeforeMinimize = nullptr;
    if (active && active->isVisible() && !active->isMinimized()) {
        active->raise();
        // Asked the way the others were, or the manager may put it behind them.
        if (keptMapped)
            ActivateAsTaskBar(active);
        else
            active->activateWindow();
    }
}

void SetFocusTo(QWidget* control) {
    QWidget* window = control->window();
    if (window->isVisible() && !window->isActiveWindow()) {
        window->activateWindow();
        // Activation through the window system arrives later; make it now so
        // that the focus change is reported synchronously.
        ActivateNow(window);
    }
    control->setFocus(Qt::OtherFocusReason);
}

void ActivateNow(QWidget* window) {
    // Qt 6.5 deprecates QApplication::setActiveWindow in favour of
    // QWidget::activateWindow, which only asks the window system; no other
    // public call activates at once, so the deprecated one stays, here alone.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
}
