// Starts a program on a console and acts on that console as a user would:
//   console_ctrl EVENT READY_FILE PROGRAM [ARGS...]
// EVENT "c": the program shares this helper's console, and once READY_FILE
// holds two lines (a log's header and first row) the helper sends Ctrl+C to
// the console's processes. (Wine 8 generates no other event: for Ctrl+Break
// GenerateConsoleCtrlEvent fails.) EVENT "own": the program gets a new
// console of its own, as from Explorer, and the helper says whether the
// program still has one once READY_FILE is ready. Prints "console: ..."
// lines and "exit N" with the program's status; exits 0 unless it failed.
#include <cstdio>
#include <fstream>
#include <string>

#include <windows.h>

#include "kelp/console.h"
#include "kelp/utf16.h"

namespace {

BOOL WINAPI ignore_event(DWORD) { return TRUE; }  // the events are for the program

std::wstring quoted(const std::string& arg) {
    std::wstring q = L"\"", w;
    kp_utf16(arg, w);
    for (wchar_t c : w) q += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
    return q + L"\"";
}

bool file_ready(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) ++lines;
    return lines >= 2;
}

bool wait_ready(const std::string& path, HANDLE process) {
    for (int i = 0; i < 300; ++i) {
        if (file_ready(path)) return true;
        if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0) return false;
    }
    return false;
}

// This helper's console, made when it has none; its own output stays where
// it went. Wine starts a program from a shell without a terminal with a
// placeholder console that refuses AllocConsole until it is freed.
void ensure_console() {
    DWORD ids[1];
    if (GetConsoleProcessList(ids, 1) > 0) return;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    AllocConsole();
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, err);
}

}  // namespace

int main(int raw_argc, char** raw_argv) {
    KpArgs args(raw_argc, raw_argv);
    int argc = args.argc();
    const char* const* argv = args.argv();
    if (argc < 4) {
        std::fprintf(stderr, "usage: console_ctrl c|own READY_FILE PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string event = argv[1], ready = argv[2];
    std::wstring command;
    for (int i = 3; i < argc; ++i) command += (i > 3 ? L" " : L"") + quoted(argv[i]);

    bool own = event == "own";
    if (!own) ensure_console();
    SetConsoleCtrlHandler(ignore_event, TRUE);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, own ? CREATE_NEW_CONSOLE : 0, nullptr,
                        nullptr, &si, &pi)) {
        std::fprintf(stderr, "console_ctrl: cannot start the program (%lu)\n", GetLastError());
        return 1;
    }
    if (!wait_ready(ready, pi.hProcess)) {
        std::fprintf(stderr, "console_ctrl: the program did not get ready\n");
        TerminateProcess(pi.hProcess, 99);
        return 1;
    }
    if (own) {
        FreeConsole();
        bool has_console = AttachConsole(pi.dwProcessId) != 0;
        std::printf("console: %s\n", has_console ? "kept" : "released");
        TerminateProcess(pi.hProcess, 0);
    } else {
        Sleep(300);  // the program is in its event loop
        std::printf("console: %s\n", GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) ? "sent" : "not sent");
    }
    std::fflush(stdout);
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "console_ctrl: the program did not end\n");
        TerminateProcess(pi.hProcess, 99);
        return 1;
    }
    DWORD status = 0;
    GetExitCodeProcess(pi.hProcess, &status);
    std::printf("exit %lu\n", status);
    return 0;
}
