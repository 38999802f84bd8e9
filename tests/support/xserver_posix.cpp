/*
 * Launches an Xvfb child on the first request, learns its display number through a pipe and gives
 * later callers the same cached name. The child's pid stays in a global so that the exit handler
 * can end the server.
 */
#include "xserver.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace testsupport {

namespace {

pid_t g_xvfb = -1;

void stop_xvfb() {
    if (g_xvfb > 0) kill(g_xvfb, SIGTERM);
    g_xvfb = -1;
}

// Xvfb picks a free display itself and writes its number to the pipe.
std::string start_xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return "";
    g_xvfb = fork();
    if (g_xvfb == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", (char*)nullptr);
        // Reached only if execlp fails; _exit leaves without running the exit handlers copied from
        // the parent.
        _exit(127);
    }
    // While this copy of the write end is open, the read below could not see end of file if Xvfb
    // dies before writing.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    atexit(stop_xvfb);
    return number.empty() ? "" : ":" + number;
}

}  // namespace

const std::string& private_display() {
    static const std::string name = [] {
        std::string n = start_xvfb();
        if (!n.empty()) setenv("DISPLAY", n.c_str(), 1);
        return n;
    }();
    return name;
}

}  // namespace testsupport
