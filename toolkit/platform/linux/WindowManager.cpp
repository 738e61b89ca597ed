// The Linux side of the frames: what the X window manager reports of
// top-level windows and the requests it answers, where Qt's own calls fall
// short. A manager that announces it answers before mapping
// (_NET_REQUEST_FRAME_EXTENTS) is asked, and a shown window's frame is
// awaited until the manager reports it (_NET_FRAME_EXTENTS), together and
// for half a second at most (a report of no frame is taken only after 150 ms
// without a frame); a shown window that gets no report has the frame Qt
// finds around it. Off X (Wayland, offscreen) there are no frames to read.
// A manager that keeps a minimised window mapped (mutter) ignores Qt's map
// request that restores it: it is asked by activation, as a task bar asks.

#include "toolkit/platform/Platform.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

namespace {

// A window manager answers a request for a frame within a few milliseconds;
// a busy machine gets some slack, and one that never answers costs no more.
constexpr std::chrono::milliseconds AnswerWait(500);
// A manager still setting itself up (mutter on a busy machine) may report a
// window it has not framed yet as having no frame; such a report is taken
// only when no other has come for this long.
constexpr std::chrono::milliseconds NoFrameWait(150);

struct TFree {
    void operator()(void* reply) const { std::free(reply); }
};
using TPropertyReply = std::unique_ptr<xcb_get_property_reply_t, TFree>;

TPropertyReply ReadProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                            xcb_atom_t type, uint32_t longs) {
    return TPropertyReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, longs), nullptr));
}

std::optional<QMargins> ReadExtents(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t extents) {
    const TPropertyReply reply = ReadProperty(connection, window, extents, XCB_ATOM_CARDINAL, 4);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // Stored as left, right, top, bottom.
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
}

xcb_window_t ReadWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const TPropertyReply reply = ReadProperty(connection, window, property, XCB_ATOM_WINDOW, 1);
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

struct TAtoms {
    xcb_atom_t extents = XCB_ATOM_NONE;
    xcb_atom_t request = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
    xcb_atom_t check = XCB_ATOM_NONE;
};

TAtoms InternAtoms(xcb_connection_t* connection) {
    const char* const names[] = {"_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS",
                                 "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK"};
    xcb_intern_atom_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, uint16_t(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[4];
    for (int i = 0; i < 4; ++i) {
        std::unique_ptr<xcb_intern_atom_reply_t, TFree> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return {atoms[0], atoms[1], atoms[2], atoms[3]};
}

// A window manager runs while the window it names on the root names itself:
// one that has ended leaves its properties behind.
bool ManagerRuns(xcb_connection_t* connection, xcb_window_t root, const TAtoms& atoms) {
    const xcb_window_t check = ReadWindow(connection, root, atoms.check);
    return check != XCB_WINDOW_NONE && ReadWindow(connection, check, atoms.check) == check;
}

bool ManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t supported,
                     xcb_atom_t feature) {
    const TPropertyReply reply = ReadProperty(connection, root, supported, XCB_ATOM_ATOM, 4096);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, feature) != atoms + count;
}

// A client message about a window, sent to the root as the window manager
// expects requests of its clients and task bars.
void SendToManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                   xcb_atom_t type, uint32_t first = 0, uint32_t second = 0) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

// Qt's own connection, so that requests keep their order with Qt's.
xcb_connection_t* QtConnection() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, TFree> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// _NET_ACTIVE_WINDOW from a task bar or pager (source 2), which managers
// honour without weighing it against the user's last input.
void SendActivation(xcb_connection_t* connection, xcb_window_t window) {
    SendToManager(connection, RootOf(connection), window,
                  InternAtom(connection, "_NET_ACTIVE_WINDOW"), 2, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

} // namespace

// An X window manager places a window by the frame it draws.
QPoint DrawnFrameOffset(QWidget*) {
    return {};
}

bool AskToRestoreKeptWindow(QWidget* window) {
    xcb_connection_t* connection = QtConnection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return false;
    const auto id = xcb_window_t(window->winId());
    // WM_STATE: the state first, 3 being iconic.
    const xcb_atom_t wmState = InternAtom(connection, "WM_STATE");
    const TPropertyReply state = ReadProperty(connection, id, wmState, wmState, 1);
    const bool iconic = state && state->format == 32 &&
                        xcb_get_property_value_length(state.get()) == 4 &&
                        *static_cast<const uint32_t*>(xcb_get_property_value(state.get())) == 3;
    if (!iconic)
        return false;
    std::unique_ptr<xcb_get_window_attributes_reply_t, TFree> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id),
                                        nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    SendActivation(connection, id);
    return true;
}

void ActivateAsTaskBar(QWidget* window) {
    if (xcb_connection_t* connection = QtConnection())
        SendActivation(connection, xcb_window_t(window->winId()));
}

std::vector<QMargins> WindowFrames(const std::vector<QWidget*>& windows) {
    std::vector<QMargins> frames(windows.size());
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return frames;
    const xcb_window_t root = RootOf(connection);
    const TAtoms atoms = InternAtoms(connection);
    if (!ManagerRuns(connection, root, atoms))
        return frames;

    std::vector<xcb_window_t> ids(windows.size());
    for (size_t i = 0; i < windows.size(); ++i)
        ids[i] = xcb_window_t(windows[i]->winId());
    std::vector<bool> known(windows.size(), false);
    const auto readReported = [&](bool takeNoFrame) {
        bool all = true;
        for (size_t i = 0; i < windows.size(); ++i) {
            if (known[i])
                continue;
            const auto extents = ReadExtents(connection, ids[i], atoms.extents);
            if (extents && (takeNoFrame || !extents->isNull())) {
                frames[i] = *extents;
                known[i] = true;
            } else {
                all = false;
            }
        }
        return all;
    };
    const auto start = std::chrono::steady_clock::now();
    if (readReported(false))
        return frames;

    // A manager that answers requests does so for windows not yet mapped; one
    // that only reports frames does so once it has framed a mapped window.
    const bool answers = ManagerSupports(connection, root, atoms.supported, atoms.request);
    bool awaited = false;
    for (size_t i = 0; i < windows.size(); ++i) {
        if (known[i])
            continue;
        if (answers)
            SendToManager(connection, root, ids[i], atoms.request);
        awaited = awaited || answers || windows[i]->isVisible();
    }
    if (awaited && (answers || ManagerSupports(connection, root, atoms.supported, atoms.extents))) {
        xcb_flush(connection);
        const auto deadline = start + AnswerWait;
        while (!readReported(std::chrono::steady_clock::now() >= start + NoFrameWait) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    readReported(true);
    // A manager that reports nothing still draws a frame around a mapped
    // window, which Qt finds among the window's ancestors.
    for (size_t i = 0; i < windows.size(); ++i)
        if (!known[i] && windows[i]->isVisible())
            if (const QWindow* handle = windows[i]->windowHandle())
                frames[i] = handle->frameMargins();
    return frames;
}
