#include "kelp/console.h"

#include <csignal>

KpArgs::KpArgs(int argc, char** argv) : args_(argv, argv + argc) {
    for (const std::string& a : args_) argv_.push_back(a.c_str());
    argv_.push_back(nullptr);
}

void kp_release_own_console() {}

void kp_route_console_stop(void (*on_stop)(int)) { std::signal(SIGHUP, on_stop); }

void kp_ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }
