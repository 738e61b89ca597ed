// The Windows side of the frames. What the user sees as a window's edge is
// the frame the Desktop Window Manager draws (its extended frame bounds):
// on Windows 10 and 11 the window rectangle is wider by resize borders that
// are not drawn. Without the Desktop Window Manager (or where it does not
// answer, as under Wine) the window rectangle is the visible frame. Qt
// places a window by a frame of its own reckoning: the window rectangle less
// the resize borders' width at the sides and bottom, whichever frame is
// drawn. Windows reports physical pixels; Qt places windows in its own,
// device-independent ones.

#include "toolkit/platform/Platform.h"

#include <QGuiApplication>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <windows.h>

#include <dwmapi.h>

namespace {

// A window's handle where it is a shown Windows window: the offscreen
// platform the tests run on has none.
HWND ShownHandle(const QWidget* window) {
    if (QGuiApplication::platformName() != QLatin1String("windows") || !window->isVisible() ||
        !window->testAttribute(Qt::WA_WState_Created))
        return nullptr;
    return reinterpret_cast<HWND>(window->winId());
}

QRect FromRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The client area in screen coordinates, physical pixels.
QRect ClientOnScreen(HWND handle) {
    RECT client{};
    GetClientRect(handle, &client);
    POINT origin{0, 0};
    ClientToScreen(handle, &origin);
    return FromRect(client).translated(origin.x, origin.y);
}

QRect VisibleFrame(HWND handle) {
    RECT bounds{};
    if (SUCCEEDED(
            DwmGetWindowAttribute(handle, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds)) &&
        bounds.right > bounds.left)
        return FromRect(bounds);
    GetWindowRect(handle, &bounds);
    return FromRect(bounds);
}

QMargins Between(const QRect& outer, const QRect& inner, qreal ratio) {
    const auto scaled = [ratio](int pixels) { return qRound(pixels / ratio); };
    return QMargins(scaled(inner.left() - outer.left()), scaled(inner.top() - outer.top()),
                    scaled(outer.right() - inner.right()), scaled(outer.bottom() - inner.bottom()));
}

// The frame drawn around the client area, device-independent pixels.
QMargins DrawnFrame(HWND handle, const QWidget* window) {
    return Between(VisibleFrame(handle), ClientOnScreen(handle), window->devicePixelRatioF());
}

} // namespace

std::vector<QMargins> WindowFrames(const std::vector<QWidget*>& windows) {
    std::vector<QMargins> frames(windows.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        if (HWND handle = ShownHandle(windows[i]))
            frames[i] = DrawnFrame(handle, windows[i]);
        else if (const QWindow* window = windows[i]->windowHandle())
            frames[i] = window->frameMargins(); // Qt's own reckoning, until it is drawn
    }
    return frames;
}

QPoint DrawnFrameOffset(QWidget* window) {
    HWND handle = ShownHandle(window);
    if (!handle)
        return {};
    // Both frames measured from the client area, which Qt places exactly.
    const QMargins drawn = DrawnFrame(handle, window);
    const QMargins placed = window->windowHandle()->frameMargins();
    return QPoint(placed.left() - drawn.left(), placed.top() - drawn.top());
}

// Windows brings a minimised window back as Qt asks it to.
bool AskToRestoreKeptWindow(QWidget*) {
    return false;
}

void ActivateAsTaskBar(QWidget* window) {
    window->activateWindow();
}
