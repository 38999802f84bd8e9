#include "kelp/console.h"

#include <csignal>

#include <windows.h>
#include <shellapi.h>

#include "kelp/utf16.h"

namespace {

void (*g_console_stop)(int) = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
    g_console_stop(SIGINT);
    // After these three the system ends the process as soon as the handler
    // returns; the background thread writes the log's last row and ends the
    // process itself, well within the seconds the system waits.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
    return TRUE;
}

}  // namespace

KpArgs::KpArgs(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        for (int i = 0; i < count; ++i) args_.push_back(kp_utf8(wide[i]));
        LocalFree(wide);
    } else {
        args_.assign(argv, argv + argc);  // only when the system is out of memory
    }
    for (const std::string& a : args_) argv_.push_back(a.c_str());
    argv_.push_back(nullptr);
}

void kp_release_own_console() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

// Windows has no SIGPIPE: a write to a closed pipe fails by itself.
void kp_ignore_broken_pipe() {}

void kp_route_console_stop(void (*on_stop)(int)) {
    g_console_stop = on_stop;
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void kp_keep_stdout_out_of_journal() {}
