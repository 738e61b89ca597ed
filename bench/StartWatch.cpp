// Starts a program on the X display and measures what its user waits for:
// the time from starting the process until it has mapped the given number of
// top-level windows, its resident memory at that moment and the processor
// time it has used until then. Prints "MILLISECONDS RSS-KIB CPU-MILLISECONDS"
// and ends the program; with --linger, that many seconds later, so that a
// profiler running the program sees the first paints and the idle loop too.
//   usage: ombrel_startwatch [--linger SECONDS] WINDOWS PROGRAM [ARG...]
//
// A window counts once the server reports it mapped (under a window manager,
// once the manager has put it in its frame and shown it) and it carries the
// program's process id in _NET_WM_PID, as Qt's windows do; the manager's own
// frames and Qt's hidden helper windows never count.

#include <xcb/xcb.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

long WindowPid(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pidAtom) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    long pid = -1;
    if (r && xcb_get_property_value_length(r) == 4)
        pid = *static_cast<const uint32_t*>(xcb_get_property_value(r));
    std::free(r);
    return pid;
}

long ResidentKiB(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld", &kib) == 1)
            break;
    std::fclose(f);
    return kib;
}

// Time the process has spent on a processor so far, all its threads, in ms:
// unlike the wall time, hardly touched by what else the machine runs.
double CpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    double ns = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        FILE* f = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r");
        unsigned long long onCpu = 0;
        if (f && std::fscanf(f, "%llu", &onCpu) == 1)
            ns += onCpu;
        if (f)
            std::fclose(f);
    }
    closedir(dir);
    return ns / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    unsigned linger = 0;
    if (argc > 2 && std::strcmp(argv[1], "--linger") == 0) {
        linger = std::strtoul(argv[2], nullptr, 10);
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--linger SECONDS] WINDOWS PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    const unsigned wanted = std::strtoul(argv[1], nullptr, 10);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "%s: cannot open the X display\n", argv[0]);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    // A round trip: the selection is in force before the program starts.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }

    std::set<xcb_window_t> mapped;
    double end = 0;
    long rss = -1;
    double cpu = -1;
    const auto seen = [&](xcb_window_t window) {
        if (mapped.count(window) || WindowPid(c, window, pidAtom) != child)
            return;
        mapped.insert(window);
        if (mapped.size() == wanted) {
            end = Now();
            rss = ResidentKiB(child);
            cpu = CpuMs(child);
        }
    };
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (mapped.size() < wanted) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c) || poll(&fd, 1, 30000) <= 0)
                break;
            continue;
        }
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // A new top-level window: follow its own mapping.
            const auto* ev = reinterpret_cast<xcb_create_notify_event_t*>(e);
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, ev->window, XCB_CW_EVENT_MASK, &mask);
            // Mapped before the selection took effect: count it now.
            xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
                c, xcb_get_window_attributes(c, ev->window), nullptr);
            if (a && a->map_state != XCB_MAP_STATE_UNMAPPED)
                seen(ev->window);
            std::free(a);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* ev = reinterpret_cast<xcb_map_notify_event_t*>(e);
            if (ev->event == ev->window)
                seen(ev->window);
        }
        std::free(e);
    }
    if (linger && mapped.size() == wanted)
        sleep(linger);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    xcb_disconnect(c);
    if (mapped.size() < wanted) {
        std::fprintf(stderr, "%s: only %zu of %u windows were mapped\n", argv[0], mapped.size(),
                     wanted);
        return 1;
    }
    std::printf("%.1f %ld %.1f\n", end - start, rss, cpu);
    return 0;
}
