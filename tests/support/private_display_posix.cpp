#include "private_display.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

static pid_t g_xvfb = -1;

// A function's own static: test programs set it during their static start-up.
static std::string& screen_size() {
    static std::string size = "1280x1024x24";
    return size;
}

static std::string& font_path() {
    static std::string path = "built-ins";
    return path;
}

static void stop_xvfb() {
    if (g_xvfb <= 0) return;
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
    g_xvfb = -1;
}

// Xvfb picks a free display number and writes it to the descriptor it is given.
// Only its built-in fonts unless a test asks for more, so that text is the
// same whatever X fonts are installed.
static std::string start_xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return "";
    g_xvfb = fork();
    if (g_xvfb == 0) {
        close(fds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen_size().c_str(),
               "-nolisten", "tcp", "-noreset", "-fp", font_path().c_str(), (char*)nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return "";
    std::atexit(stop_xvfb);
    return ":" + number;
}

void set_private_screen(int width, int height) {
    screen_size() = std::to_string(width) + "x" + std::to_string(height) + "x24";
}

void set_private_font_path(const std::string& path) { font_path() = path; }

std::string private_display() {
    static const std::string name = start_xvfb();
    return name;
}

}  // namespace testsupport
