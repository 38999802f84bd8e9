#include "kelp/console.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

KpArgs::KpArgs(int argc, char** argv) : args_(argv, argv + argc) {
    for (const std::string& a : args_) argv_.push_back(a.c_str());
    argv_.push_back(nullptr);
}

void kp_release_own_console() {}

void kp_route_console_stop(void (*)(int)) {}

bool kp_write_stdout(const char* text, size_t size) {
    std::fflush(stdout);
    while (size > 0) {
        ssize_t n = write(STDOUT_FILENO, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text += n;
        size -= size_t(n);
    }
    return true;
}
