// Starts the game in a window on an X display (Xvfb) and measures what the
// window costs, as a person meets it: the time to the first picture, the CPU
// and wake-ups while the title animates and while the menu waits, the
// resident memory at the menu, and the time from a key to the screen at the
// menu and on the game screen. Keys go in through XTEST. A change of the
// screen is what a person sees: a DAMAGE event on the root window whose
// area, read back, holds pixels other than before; an update that redraws
// the same pixels is none. The first picture is the first change that is not
// all black.
//
//   window_probe [--server-pid PID] PROGRAM [ARGS...]
//
// Prints one line of name=value pairs (times in ms, CPU in % of one core).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double msSince(Clock::time_point start) { return msBetween(start, Clock::now()); }

// CPU time (ns) and context switches summed over a process's threads.
struct Usage {
    double cpuNs = 0;
    long switches = 0;
};

Usage usageOf(pid_t pid) {
    Usage usage;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) return usage;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = tasks + "/" + entry->d_name;
        std::ifstream schedstat(task + "/schedstat");
        double ns = 0;
        if (schedstat >> ns) usage.cpuNs += ns;
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos)
                usage.switches += std::stol(line.substr(line.find(':') + 1));
        }
    }
    closedir(dir);
    return usage;
}

long residentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// What a batch of DAMAGE events showed once its areas were read back.
struct Seen {
    bool changed = false;   // some pixel differs from what was there
    bool coloured = false;  // some pixel that changed is not black
    Clock::time_point at;   // when the events came
};

class Probe {
public:
    explicit Probe(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
            std::cerr << "window_probe: the X server has no DAMAGE extension\n";
            std::exit(2);
        }
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, root_, &attributes);
        width_ = attributes.width;
        height_ = attributes.height;
        screen_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
        XDamageCreate(display_, root_, XDamageReportRawRectangles);
        XSync(display_, False);
        compare({0, 0, static_cast<unsigned short>(width_), static_cast<unsigned short>(height_)});
    }

    // Waits up to `timeoutMs` for the pixels to change (to something not all
    // black if `coloured`); returns the ms from `from` to it, or -1.
    double firstChange(Clock::time_point from, double timeoutMs, bool coloured = false) {
        for (double left; (left = timeoutMs - msSince(from)) > 0;) {
            const Seen seen = take(left);
            if (seen.changed && (!coloured || seen.coloured)) return msBetween(from, seen.at);
        }
        return -1;
    }
    // The last change of a burst: changes no more than `quietMs` apart.
    double lastChange(Clock::time_point from, double quietMs) {
        double last = msSince(from);
        auto quietSince = Clock::now();
        for (double left; (left = quietMs - msSince(quietSince)) > 0;) {
            const Seen seen = take(left);
            if (seen.changed) {
                last = msBetween(from, seen.at);
                quietSince = seen.at;
            }
        }
        return last;
    }
    // Presses and releases a key; returns when the server has it.
    Clock::time_point press(KeySym symbol) {
        take(0);
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        const auto sent = Clock::now();
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
        XSync(display_, False);
        return sent;
    }
    void type(KeySym symbol, int pauseMs) {
        press(symbol);
        pause(pauseMs);
    }
    // Lets `ms` pass, keeping up with the screen meanwhile.
    void pause(int ms) {
        const auto from = Clock::now();
        for (double left; (left = ms - msSince(from)) > 0;) take(left);
    }

private:
    // The DAMAGE events that come within `timeoutMs` (those already queued
    // when 0), their areas read back and compared.
    Seen take(double timeoutMs) {
        if (XPending(display_) == 0) {
            pollfd x{ConnectionNumber(display_), POLLIN, 0};
            if (poll(&x, 1, static_cast<int>(timeoutMs + 0.999)) <= 0) return {};
        }
        Seen seen{.at = Clock::now()};
        std::vector<XRectangle> areas;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == damageEvent_ + XDamageNotify) {
                areas.push_back(reinterpret_cast<const XDamageNotifyEvent&>(event).area);
            }
        }
        for (const XRectangle& area : areas) {
            const Seen one = compare(area);
            seen.changed |= one.changed;
            seen.coloured |= one.coloured;
        }
        return seen;
    }
    // Reads the area back and keeps it, saying how it differs from what was kept.
    Seen compare(XRectangle area) {
        const int x0 = std::clamp<int>(area.x, 0, width_);
        const int y0 = std::clamp<int>(area.y, 0, height_);
        const int x1 = std::clamp<int>(area.x + area.width, 0, width_);
        const int y1 = std::clamp<int>(area.y + area.height, 0, height_);
        Seen seen;
        if (x1 <= x0 || y1 <= y0) return seen;
        XImage* image = XGetImage(display_, root_, x0, y0, static_cast<unsigned>(x1 - x0),
                                  static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
        if (image == nullptr) return seen;
        const bool direct = image->bits_per_pixel == 32;
        for (int y = y0; y < y1; ++y) {
            std::uint32_t* kept = screen_.data() + static_cast<std::ptrdiff_t>(y) * width_;
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + (y - y0) * image->bytes_per_line);
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t pixel =
                    (direct ? row[x - x0] : static_cast<std::uint32_t>(XGetPixel(image, x - x0, y - y0))) & 0xffffffu;
                if (pixel == kept[x]) continue;
                kept[x] = pixel;
                seen.changed = true;
                seen.coloured |= pixel != 0;
            }
        }
        XDestroyImage(image);
        return seen;
    }

    Display* display_;
    Window root_;
    int damageEvent_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> screen_;  // the root window's pixels as last read back
};

double percentOfCore(const Usage& before, const Usage& after, double seconds) {
    return (after.cpuNs - before.cpuNs) / (seconds * 1e9) * 100;
}

// CPU and wake-ups of the game (and the X server's CPU) over a few seconds.
void measureStretch(Probe& probe, pid_t game, pid_t server, const char* name, std::ostream& out) {
    constexpr double seconds = 8;
    const Usage server0 = server ? usageOf(server) : Usage{};
    const Usage game0 = usageOf(game);
    probe.pause(static_cast<int>(seconds * 1000));
    const Usage game1 = usageOf(game);
    const Usage server1 = server ? usageOf(server) : Usage{};
    out << ' ' << name << "_cpu=" << percentOfCore(game0, game1, seconds) << ' ' << name
        << "_wakeups_per_s=" << static_cast<double>(game1.switches - game0.switches) / seconds;
    if (server) out << ' ' << name << "_xvfb_cpu=" << percentOfCore(server0, server1, seconds);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    pid_t server = 0;
    if (argc > 2 && std::string(argv[1]) == "--server-pid") {
        server = static_cast<pid_t>(std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::cerr << "usage: window_probe [--server-pid PID] PROGRAM [ARGS...]\n";
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "window_probe: cannot open the display\n";
        return 2;
    }
    Probe probe(display);
    probe.pause(100);
    const auto start = Clock::now();
    const pid_t game = fork();
    if (game == 0) {
        execv(argv[first], argv + first);
        _exit(127);
    }
    std::ostringstream out;
    out << "first_picture_ms=" << probe.firstChange(start, 5000, true);

    // The title: the banner unrolls in about 2 s, then the ball swings.
    probe.pause(3000);
    measureStretch(probe, game, server, "title", out);
    // The menu, once the title's music has played out over it.
    probe.type(XK_space, 7000);
    measureStretch(probe, game, server, "menu", out);
    out << " menu_rss_kib=" << residentKib(game);

    // A menu key that changes the screen at once (4 wipes the box), then
    // back from the two pages of instructions.
    std::vector<double> menuKey;
    for (int i = 0; i < 3; ++i) {
        menuKey.push_back(probe.firstChange(probe.press(XK_4), 1000));
        probe.pause(1000);
        probe.type(XK_space, 1000);
        probe.type(XK_space, 1500);
    }
    out << " menu_key_ms=" << median(menuKey);

    // Into a game: a name, the first move, level 1; then Space moves the
    // column cursor (first and last change of the redraw).
    probe.type(XK_1, 1000);
    probe.type(XK_A, 300);
    probe.type(XK_Return, 1000);
    probe.type(XK_J, 300);
    probe.type(XK_Return, 1000);
    probe.type(XK_Return, 2000);
    std::vector<double> gameKeyFirst;
    std::vector<double> gameKeyLast;
    for (int i = 0; i < 5; ++i) {
        const auto sent = probe.press(XK_space);
        gameKeyFirst.push_back(probe.firstChange(sent, 1000));
        gameKeyLast.push_back(probe.lastChange(sent, 50));
        probe.pause(400);
    }
    out << " game_key_first_ms=" << median(gameKeyFirst) << " game_key_last_ms=" << median(gameKeyLast);

    kill(game, SIGTERM);
    int status = 0;
    waitpid(game, &status, 0);
    XCloseDisplay(display);
    std::cout << out.str() << '\n';
    return 0;
}
