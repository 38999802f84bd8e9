// A registry of child processes by id: whether a child has exited, with
// which status, without blocking; and terminating a process.
#include "internal.h"

#include <map>

namespace x11w {

// The registry owns these handles and closes each once its child is collected.
std::map<int, HANDLE> g_children;

}  // namespace x11w

using namespace x11w;

extern "C" void kp_win32_register_child(int pid, void* handle) {
    Lock lock(g_mu);
    g_children[pid] = handle;
}

// Exit code 259 is STILL_ACTIVE: a child that really exits with it cannot
// be told from a running one.
extern "C" int kp_win32_child_exited(int pid, int* status) {
    Lock lock(g_mu);
    auto it = g_children.find(pid);
    DWORD code = 0;
    if (it == g_children.end() || !GetExitCodeProcess(it->second, &code)) return -1;
    if (code == STILL_ACTIVE) return 0;
    if (status) *status = int(code & 0xff);
    CloseHandle(it->second);
    g_children.erase(it);
    return pid;
}

static int terminate_unregistered(int pid) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid));
    if (!process) return -1;
    BOOL done = TerminateProcess(process, 1);
    CloseHandle(process);
    return done ? 0 : -1;
}

// A registered child stays registered, so that kp_win32_child_exited collects it.
extern "C" int kp_win32_kill_child(int pid) {
    Lock lock(g_mu);
    auto it = g_children.find(pid);
    if (it == g_children.end()) return terminate_unregistered(pid);
    return TerminateProcess(it->second, 1) ? 0 : -1;
}
