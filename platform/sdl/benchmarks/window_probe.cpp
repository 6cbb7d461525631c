// Starts the game in a window on an X display (Xvfb) and measures what the
// window costs, as a person meets it: the time to the first picture, the CPU
// and wake-ups while the title animates and while the menu waits, the
// resident memory at the menu, and the time from a key to the screen at the
// menu and on the game screen. Keys go in through XTEST; changes of the
// screen come back as DAMAGE events on the root window.
//
//   window_probe [--server-pid PID] PROGRAM [ARGS...]
//
// Prints one line of name=value pairs (times in ms, CPU in % of one core).

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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

class Probe {
public:
    explicit Probe(Display* display) : display_(display) {
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
            std::cerr << "window_probe: the X server has no DAMAGE extension\n";
            std::exit(2);
        }
        XDamageCreate(display_, DefaultRootWindow(display_), XDamageReportRawRectangles);
        XSync(display_, False);
    }

    // Waits up to `timeoutMs` for the screen to change; returns the ms from
    // `from` to the first change, or -1.
    double firstChange(Clock::time_point from, double timeoutMs) {
        while (msSince(from) < timeoutMs) {
            if (takeDamage()) return msSince(from);
            usleep(200);
        }
        return -1;
    }
    // The last change of a burst: changes no more than `quietMs` apart.
    double lastChange(Clock::time_point from, double quietMs) {
        double last = msSince(from);
        auto quietSince = Clock::now();
        while (msSince(quietSince) < quietMs) {
            if (takeDamage()) {
                last = msSince(from);
                quietSince = Clock::now();
            }
            usleep(200);
        }
        return last;
    }
    void drain() {
        while (takeDamage()) {
        }
    }
    // Presses and releases a key; returns when the server has it.
    Clock::time_point press(KeySym symbol) {
        drain();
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
    void pause(int ms) {
        usleep(static_cast<useconds_t>(ms) * 1000);
        drain();
    }

private:
    bool takeDamage() {
        bool any = false;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == damageEvent_ + XDamageNotify) any = true;
        }
        return any;
    }

    Display* display_;
    int damageEvent_ = 0;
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
    out << "first_picture_ms=" << probe.firstChange(start, 5000);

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
