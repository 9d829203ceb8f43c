/*
 * Runs a private Xvfb for tests that need an X display, and offers the shell and screen-capture
 * helpers the display tests use. XServer's constructor tries display numbers 57 to 89, skipping
 * any whose lock file or socket already exists. It spawns Xvfb with GLX and without TCP, waits for
 * its socket, then points DISPLAY at it. The destructor stops the server and puts the earlier
 * DISPLAY back. RunCommand runs shell commands under the current DISPLAY, and CaptureRow turns
 * ImageMagick's text dump of one captured row into Rgb values.
 */
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Declared so posix_spawnp can hand the test's own environment to Xvfb.
extern char** environ;

namespace zestrons::testing {

// An Xvfb of a given screen size on a free display number, made the process's DISPLAY for
// its lifetime. Started() is false when no server could be started.
class XServer {
  public:
    // The loop ends once _pid is positive. If posix_spawnp itself fails, the constructor returns
    // at once and Started() stays false. A server that never creates its socket is stopped, and
    // the next number is tried.
    XServer(int width, int height) {
        if (const char* old = std::getenv("DISPLAY")) _oldDisplay = old;
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        for (int n = 57; n < 90 && _pid <= 0; ++n) {
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            struct stat st;
            if (stat(lock.c_str(), &st) == 0 || stat(socket.c_str(), &st) == 0) continue;
            std::string display = ":" + std::to_string(n);
            const char* argv[] = {"Xvfb",       display.c_str(), "-screen",   "0",   screen.c_str(),
                                  "+extension", "GLX",           "-nolisten", "tcp", nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // Xvfb's standard output and error go to /dev/null, so its messages do not mix into
            // the test output.
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            pid_t pid = 0;
            int rc =
                posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (rc != 0) return;
            if (WaitForSocket(socket, pid)) {
                _pid = pid;
                _display = display;
                setenv("DISPLAY", display.c_str(), 1);
            } else {
                Stop(pid);
            }
        }
    }

    // DISPLAY goes back to what it was at construction. It is unset when it was unset or empty
    // then.
    ~XServer() {
        if (_pid > 0) Stop(_pid);
        if (_oldDisplay.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", _oldDisplay.c_str(), 1);
        }
    }

    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Started() const { return _pid > 0; }
    const std::string& Display() const { return _display; }

  private:
    // Checks every 100 ms, up to 100 times, about ten seconds in all. An Xvfb that exits is reaped
    // here, and the wait ends with false at once.
    static bool WaitForSocket(const std::string& socket, pid_t pid) {
        for (int i = 0; i < 100; ++i) {
            struct stat st;
            if (stat(socket.c_str(), &st) == 0) return true;
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;  // it gave up
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The blocking waitpid after SIGTERM reaps the server, so it does not linger as a zombie.
    static void Stop(pid_t pid) {
        kill(pid, SIGTERM);
        int status;
        waitpid(pid, &status, 0);
    }

    pid_t _pid = 0;
    std::string _display;
    std::string _oldDisplay;
};

// Runs a shell command (xdotool, import) with the current DISPLAY and returns its standard
// output. Connecting to a busy Xvfb fails now and then, so a failed command is retried.
inline std::string RunCommand(const std::string& command) {
    // Output from a failed attempt is thrown away. After five failures the last attempt's output
    // is returned anyway. If popen gives null, an empty string is returned without retrying.
    std::string out;
    for (int attempt = 0; attempt < 5; ++attempt) {
        out.clear();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        if (pclose(pipe) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return out;
}

struct Rgb {
    // The fields start at -1, so a pixel that CaptureRow finds no line for never equals a real
    // colour.
    int r = -1, g = -1, b = -1;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// One row of an X window ("root" for the whole screen), as the user would see it.
inline std::vector<Rgb> CaptureRow(const std::string& window, int y, int width) {
    // import crops a strip width pixels wide and 1 high at row y and prints one line per pixel,
    // beginning "x,y: (r,g,b" at 8-bit depth. Lines that do not parse, or whose x lies outside 0
    // to width - 1, are skipped.
    std::string text = RunCommand("import -window " + window + " -crop " + std::to_string(width) +
                                  "x1+0+" + std::to_string(y) + " -depth 8 txt:- 2>/dev/null");
    std::vector<Rgb> row(width);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        int x, yy, r, g, b;
        if (std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &yy, &r, &g, &b) == 5 && x >= 0 &&
            x < width)
            row[x] = {r, g, b};
    }
    return row;
}

}  // namespace zestrons::testing
