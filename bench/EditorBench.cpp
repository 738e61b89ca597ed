// Timings of the editor's interactive steps on Qt's offscreen platform, each
// with the repaint it causes: start-up, placing elements, one drag step, one
// inspector refill, one keystroke written through to the element, and a paste
// of a long value and a keystroke in one.
//
// Only the step itself is timed. Building the state it needs, and restoring
// that state afterwards, happens with the clock paused.

#include "app/Startup.h"
#include "design/DsgnForm.h"
#include "design/RvComp.h"
#include "engine/IFEng.h"
#include "inspector/InspForm.h"
#include "palette/PalForm.h"
#include "toolkit/Application.h"
#include "toolkit/StrGrid.h"
#include "toolkit/accessible/Accessible.h"
#include "toolkit/atspi/AccessibleEvents.h"
#include "toolkit/platform/Platform.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Set by the error reporter: a message box would stop the run, so reports are
// printed and the running benchmark is marked as failed instead.
QString LastError;

// Runs every pending event: posted events, deferred deletions and the
// repaints that updates have requested.
void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool Failed(benchmark::State& state) {
    if (LastError.isEmpty())
        return false;
    state.SkipWithError(LastError.toStdString().c_str());
    return true;
}

// The four windows as start-up makes them; destroyed again on leaving.
class Editor {
public:
    Editor() {
        LastError.clear();
        StartUp(*Application);
        WaitUntilShown();
    }
    ~Editor() {
        Application->DestroyForms();
        Settle();
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Start-up is done once every window is on screen.
    static void WaitUntilShown() {
        for (int round = 0; round < 1000; ++round) {
            bool exposed = Application->Forms().size() == 4;
            for (TForm* form : Application->Forms())
                exposed = exposed && form->isVisible() && form->windowHandle() &&
                          form->windowHandle()->isExposed();
            if (exposed)
                return;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        LastError = QStringLiteral("the windows were not all shown");
    }
};

RvBtnElement* Button(const QString& hint) {
    for (RvBtnElement* button : PalletteForm->findChildren<RvBtnElement*>())
        if (button->Hint() == hint)
            return button;
    LastError = QStringLiteral("no palette button ") + hint;
    return nullptr;
}

void Choose(const QString& hint) {
    if (RvBtnElement* button = Button(hint))
        PalletteForm->OnAnyButtonClick(button);
}

// Where the i-th element of a benchmark stands: a grid whose cells are wider
// than the widest element, so that no two elements overlap.
QPoint Cell(int i) {
    constexpr int Columns = 25;
    constexpr int Pitch = 70;
    return {5 + (i % Columns) * Pitch, 5 + (i / Columns) * Pitch};
}

// A left press on the free design surface, as the user's pointer gives it;
// returns the element the press placed (it takes the focus).
RvComponent* PressOnSurface(QPoint at) {
    QWidget* surface = DesignForm->Surface();
    QMouseEvent press(QEvent::MouseButtonPress, at, surface->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, surface->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &release);
    return qobject_cast<RvComponent*>(QApplication::focusWidget());
}

const std::array<QString, 5> Types = {QStringLiteral("Add"), QStringLiteral("Sub"),
                                      QStringLiteral("Mul"), QStringLiteral("Pipe"),
                                      QStringLiteral("View")};

// Places count elements in grid cells from first on, the types taking turns.
std::vector<RvComponent*> PlaceMixed(int count, int first = 0) {
    std::vector<RvComponent*> placed;
    for (int i = 0; i < count; ++i) {
        Choose(Types[i % Types.size()]);
        placed.push_back(PressOnSurface(Cell(first + i)));
    }
    Settle();
    return placed;
}

// Puts an element the editor never removes out of the way again, so that the
// next iteration finds the state from before it was placed: the registry, the
// surface and the focus (which goes back to previous).
void Unplace(RvComponent* element, QWidget* previous) {
    if (InspectorForm->FComponent == element) {
        InspectorForm->FComponent = nullptr;
        InspectorForm->RefreshProperties();
    }
    delete element;
    if (previous)
        SetFocusTo(previous);
    Settle();
}

// Counts the paint events of one step by who receives them.
class PaintCensus : public QObject {
public:
    explicit PaintCensus(QWidget* target) : FTarget(target) { qApp->installEventFilter(this); }
    ~PaintCensus() override { qApp->removeEventFilter(this); }

    int target = 0;         // the element the step is about
    int otherElements = 0;  // every other placed element
    int surface = 0;        // the design surface itself
    qint64 surfaceArea = 0; // pixels of the surface those paints covered
    int inspector = 0;      // any widget of the inspector

    void Report(benchmark::State& state) const {
        state.counters["paint_target"] = target;
        state.counters["paint_others"] = otherElements;
        state.counters["paint_surface"] = surface;
        state.counters["surface_px"] = static_cast<double>(surfaceArea);
        state.counters["paint_insp"] = inspector;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (widget == FTarget)
            ++target;
        else if (qobject_cast<RvComponent*>(widget))
            ++otherElements;
        else if (widget == DesignForm->Surface()) {
            ++surface;
            for (const QRect& part : static_cast<QPaintEvent*>(event)->region())
                surfaceArea += qint64(part.width()) * part.height();
        } else if (widget->window() == InspectorForm)
            ++inspector;
        return false;
    }

private:
    QWidget* FTarget;
};

// ---- start-up

void BM_StartUp(benchmark::State& state) {
    LastError.clear();
    for (auto _ : state) {
        StartUp(*Application);
        Editor::WaitUntilShown();
        Settle(); // the first paint of whatever is still waiting
        state.PauseTiming();
        Application->DestroyForms();
        Settle();
        state.ResumeTiming();
    }
    Failed(state);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

// ---- placing

// The first element on the empty surface, right after start-up.
void BM_PlaceFirstElement(benchmark::State& state) {
    Editor editor;
    Choose(QStringLiteral("Add"));
    QWidget* before = QApplication::focusWidget();
    for (auto _ : state) {
        RvComponent* placed = PressOnSurface(Cell(0));
        Settle();
        state.PauseTiming();
        if (!placed || placed->objectName() != QStringLiteral("Add1")) {
            state.SkipWithError("the press did not place Add1");
            break;
        }
        Unplace(placed, before);
        state.ResumeTiming();
    }
    Failed(state);
}
BENCHMARK(BM_PlaceFirstElement)->Unit(benchmark::kMicrosecond);

// The n-th Add, its n - 1 predecessors and `others` elements of the other
// four types already on the surface: naming tries Add1, Add2, ... in turn.
// The new element always lands in the same visible cell; the others fill the
// cells after it.
void BM_PlaceNthOfType(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int others = static_cast<int>(state.range(1));
    Editor editor;
    for (int i = 0; i < others; ++i) {
        Choose(Types[1 + i % 4]);
        PressOnSurface(Cell(1 + i));
    }
    Choose(QStringLiteral("Add"));
    for (int i = 1; i < n; ++i)
        PressOnSurface(Cell(others + i));
    Settle();
    QWidget* before = QApplication::focusWidget();
    const QString expected = QStringLiteral("Add") + QString::number(n);
    for (auto _ : state) {
        RvComponent* placed = PressOnSurface(Cell(0));
        Settle();
        state.PauseTiming();
        if (!placed || placed->objectName() != expected) {
            state.SkipWithError("the press did not place the expected element");
            break;
        }
        Unplace(placed, before);
        state.ResumeTiming();
    }
    state.counters["elements"] = others + n;
    Failed(state);
}
BENCHMARK(BM_PlaceNthOfType)
    ->ArgNames({"n", "others"})
    ->ArgsProduct({{1, 10, 50, 100}, {0, 396}})
    ->Unit(benchmark::kMicrosecond);

// ---- dragging

// One pointer move while an element is dragged among count elements: the
// element moves (Left, then Top) and the exposed areas are repainted.
// What a screen reader listening to the editor is told, counted.
class CountingSink : public TAccessibleEventSink {
public:
    void StateChanged(QAccessibleInterface*, const char*, bool) override { ++Told; }
    void NameChanged(QAccessibleInterface*, const QString&) override { ++Told; }
    void DescriptionChanged(QAccessibleInterface*, const QString&) override { ++Told; }
    void ChildAdded(QAccessibleInterface*, int, QAccessibleInterface*) override { ++Told; }
    void ChildRemoved(QAccessibleInterface*, int, QAccessible::Id) override { ++Told; }
    long Told = 0;
};

void DragSteps(benchmark::State& state, bool listened) {
    const int count = static_cast<int>(state.range(0));
    Editor editor;
    const std::vector<RvComponent*> placed = PlaceMixed(count);
    // An element of the visible area with neighbours on every side.
    RvComponent* dragged = placed.at(26);
    const QPoint grip(10, 30);
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, dragged->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(dragged, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    Settle();
    // Back and forth by a few pixels, so that the element stays among its
    // neighbours without ever covering one.
    const QPoint steps[] = {grip + QPoint(4, 3), grip - QPoint(4, 3)};
    const QPoint home = dragged->pos();
    // A listening screen reader is told what each step changes, once the
    // windows have been walked for it.
    CountingSink sink;
    if (listened)
        ListenToAccessibleChanges(&sink);
    {
        PaintCensus census(dragged);
        send(QEvent::MouseMove, steps[0], Qt::NoButton, Qt::LeftButton);
        Settle();
        census.Report(state);
        send(QEvent::MouseMove, steps[1], Qt::NoButton, Qt::LeftButton);
        Settle();
    }
    std::size_t i = 0;
    for (auto _ : state) {
        send(QEvent::MouseMove, steps[i++ % 2], Qt::NoButton, Qt::LeftButton);
        Settle();
    }
    if (dragged->pos() != home && dragged->pos() != home + QPoint(4, 3))
        state.SkipWithError("the element did not follow the pointer");
    send(QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    if (listened) {
        ListenToAccessibleChanges(nullptr);
        state.counters["told"] = double(sink.Told);
    }
    state.counters["elements"] = count;
    Failed(state);
}

void BM_DragStep(benchmark::State& state) {
    DragSteps(state, false);
}
BENCHMARK(BM_DragStep)->Arg(50)->Arg(500)->ArgName("elements")->Unit(benchmark::kMicrosecond);

// The same with a screen reader listening: each step is followed by a walk
// of the windows for what it changed.
void BM_DragStepListened(benchmark::State& state) {
    DragSteps(state, true);
}
BENCHMARK(BM_DragStepListened)
    ->Arg(50)
    ->Arg(500)
    ->ArgName("elements")
    ->Unit(benchmark::kMicrosecond);

// ---- inspector

// One refill of the property list, alternately from Add1 and Add2 (the first
// and sixth of count elements), and its repaint.
void BM_InspectorRefill(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Editor editor;
    const std::vector<RvComponent*> placed = PlaceMixed(count);
    RvComponent* shown[] = {placed.at(0), placed.at(Types.size())};
    std::size_t i = 0;
    for (auto _ : state) {
        InspectorForm->FComponent = shown[i++ % 2];
        InspectorForm->RefreshProperties();
        Settle();
    }
    if (InspectorForm->StringGridProperties->Cells(1, 0) != shown[(i + 1) % 2]->objectName())
        state.SkipWithError("the list does not show the inspected element");
    state.counters["elements"] = count;
    Failed(state);
}
BENCHMARK(BM_InspectorRefill)
    ->Arg(10)
    ->Arg(500)
    ->ArgName("elements")
    ->Unit(benchmark::kMicrosecond);

// One key typed into the value of Add1's param1: the text goes into the
// element at once and the element is repainted. The keys alternate between a
// digit and Backspace, so the value stays short.
void BM_KeystrokeWriteThrough(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Editor editor;
    const std::vector<RvComponent*> placed = PlaceMixed(count);
    RvComponent* add1 = placed.front();
    add1->Select();
    TStringGrid* grid = InspectorForm->StringGridProperties;
    SetFocusTo(grid);
    auto key = [](Qt::Key code, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &release);
    };
    key(Qt::Key_Down, {});
    key(Qt::Key_1, QStringLiteral("1")); // opens the editor on "1"
    Settle();
    auto value = [&] { return add1->GetElement()->FindProperty("param1")->GetValue(); };
    if (grid->Row() != 1 || !grid->EditorMode() || value() != "1") {
        state.SkipWithError("the editor did not open on param1");
        return;
    }
    {
        PaintCensus census(add1);
        key(Qt::Key_7, QStringLiteral("7"));
        Settle();
        census.Report(state);
        key(Qt::Key_Backspace, {});
        Settle();
    }
    std::size_t i = 0;
    for (auto _ : state) {
        if (i++ % 2 == 0)
            key(Qt::Key_7, QStringLiteral("7"));
        else
            key(Qt::Key_Backspace, {});
        Settle();
    }
    if (value() != (i % 2 ? "17" : "1"))
        state.SkipWithError("the keys did not reach the element");
    state.counters["elements"] = count;
    Failed(state);
}
BENCHMARK(BM_KeystrokeWriteThrough)
    ->Arg(1)
    ->Arg(500)
    ->ArgName("elements")
    ->Unit(benchmark::kMicrosecond);

// ---- long values

// Sends a key with its release to whatever has the focus.
void Key(Qt::Key code, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, code, mods, text);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, code, mods, text);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &release);
}

// Text as a pasted log or list would bring it: words, spaces, punctuation.
QString LongText(qsizetype length) {
    const QString words =
        QStringLiteral("Pump 12 feeds tank B; valve 7 stays open, flow 3.5 l/s. ");
    QString text = words.repeated(length / words.size() + 1);
    text.truncate(length);
    return text;
}

// Add1 placed, the inspector's list focused and its editor open on param1,
// which holds value.
RvComponent* OpenParam1(const QString& value) {
    RvComponent* add1 = PlaceMixed(1).front();
    add1->GetElement()->SetPropertyByName("param1", value.toStdString());
    add1->Select();
    SetFocusTo(InspectorForm->StringGridProperties);
    Key(Qt::Key_Down);
    Key(Qt::Key_F2); // the caret after the last character
    Settle();
    TStringGrid* grid = InspectorForm->StringGridProperties;
    if (grid->Row() != 1 || !grid->EditorMode())
        LastError = QStringLiteral("the editor did not open on param1");
    return add1;
}

std::size_t Param1Length(const RvComponent* add1) {
    return add1->GetElement()->FindProperty("param1")->GetValue().size();
}

// One paste (Ctrl+V) of a text of `length` characters over the whole of
// param1's text: the editor takes it, the grid's cell and the element follow,
// and everything repaints. Paused between pastes: param1 goes back to "1"
// and its text is selected again.
void BM_PasteLongValue(benchmark::State& state) {
    const qsizetype length = state.range(0);
    Editor editor;
    RvComponent* add1 = OpenParam1(QStringLiteral("1"));
    QGuiApplication::clipboard()->setText(LongText(length));
    Key(Qt::Key_A, {}, Qt::ControlModifier);
    Settle();
    for (auto _ : state) {
        Key(Qt::Key_V, {}, Qt::ControlModifier);
        Settle();
        state.PauseTiming();
        if (Param1Length(add1) != static_cast<std::size_t>(length)) {
            state.SkipWithError("param1 does not hold the whole paste");
            break;
        }
        Key(Qt::Key_1, QStringLiteral("1"), Qt::NoModifier);
        Key(Qt::Key_A, {}, Qt::ControlModifier);
        Settle();
        state.ResumeTiming();
    }
    state.counters["chars"] = static_cast<double>(length);
    Failed(state);
}
BENCHMARK(BM_PasteLongValue)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->ArgName("chars")
    ->Unit(benchmark::kMillisecond);

// One key typed at the end of a param1 value of `length` characters, written
// through as in BM_KeystrokeWriteThrough; "7" and Backspace take turns.
void BM_KeystrokeInLongValue(benchmark::State& state) {
    const qsizetype length = state.range(0);
    Editor editor;
    RvComponent* add1 = OpenParam1(LongText(length));
    std::size_t i = 0;
    for (auto _ : state) {
        if (i++ % 2 == 0)
            Key(Qt::Key_7, QStringLiteral("7"));
        else
            Key(Qt::Key_Backspace);
        Settle();
    }
    if (Param1Length(add1) != static_cast<std::size_t>(length) + i % 2)
        state.SkipWithError("the keys did not reach the element");
    state.counters["chars"] = static_cast<double>(length);
    Failed(state);
}
BENCHMARK(BM_KeystrokeInLongValue)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->ArgName("chars")
    ->Unit(benchmark::kMillisecond);

// The offscreen platform warns, for every window, that it cannot raise it or
// pass on its size hints; that is no error of the editor and would bury the
// table.
QtMessageHandler DefaultMessageHandler = nullptr;

void QuietMessageHandler(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    DefaultMessageHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    DefaultMessageHandler = qInstallMessageHandler(QuietMessageHandler);
    TApplication app(argc, argv);
    // As the program's start does.
    InstallAccessibleFactory();
    InstallAssistiveFront();
    // What the installed program's name gives.
    app.SetTitle(QStringLiteral("ombrel"));
    app.SetErrorReporter([](const QString&, const QString& text) {
        std::fprintf(stderr, "error report: %s\n", qPrintable(text));
        LastError = text;
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
