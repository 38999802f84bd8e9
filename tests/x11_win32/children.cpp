// The child registry with real child processes: a helper program that waits
// and exits with the code it is given.
// gtest first: the Xlib macro None would clash with its internal::None.
#include <gtest/gtest.h>

#include "internal.h"

#include <string>

namespace {

// Id and process handle of one started helper; pid 0 means that it could not be started. After
// registering a handle the tests no longer close it, except one that was replaced.
struct Child {
    int pid = 0;
    HANDLE handle = nullptr;
};

// helper_exit_with.exe sits beside this test program.
std::wstring helper_path() {
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    // Keeps the path up to and including its last separator. Without a separator npos + 1 wraps to
    // 0, and the bare file name is left.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"helper_exit_with.exe";
}

Child start(int code, int delay_ms = 0) {
    // The quotes keep a path with spaces in one argument.
    std::wstring command = L"\"" + helper_path() + L"\" " + std::to_wstring(code) + L" " +
                           std::to_wstring(delay_ms);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the string's own writable buffer.
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        ADD_FAILURE() << "cannot start the helper, error " << GetLastError();
        return {};
    }
    // Only the process handle is needed later, and it passes to the caller.
    CloseHandle(pi.hThread);
    return {int(pi.dwProcessId), pi.hProcess};
}

// Polls until the child is collected, for at most 20 s; the result of the
// last poll otherwise.
int wait_exited(int pid, int* status) {
    int r = 0;
    // Any result other than 0 ends the loop, so -1 for an unknown id comes back at once and not
    // after 400 polls of 50 ms.
    for (int i = 0; i < 400 && (r = kp_win32_child_exited(pid, status)) == 0; ++i) Sleep(50);
    return r;
}

}  // namespace

// Only code & 0xff survives: 256 gives 0, 258 gives 2 and 0x1234 gives 0x34. Collecting a child
// also forgets it, so the second query answers -1.
TEST(Children, ExitedChildReportsTheLow8BitsOnce) {
    struct Case { int code; int status; };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{42, 42}, Case{255, 255}, Case{256, 0},
                   Case{258, 2}, Case{0x1234, 0x34}}) {
        Child child = start(c.code);
        ASSERT_NE(child.pid, 0);
        kp_win32_register_child(child.pid, child.handle);
        int status = -7;
        EXPECT_EQ(wait_exited(child.pid, &status), child.pid) << c.code;
        EXPECT_EQ(status, c.status) << c.code;
        EXPECT_EQ(kp_win32_child_exited(child.pid, &status), -1) << "collected already";
    }
}

// 259 is STILL_ACTIVE, the value Windows also reports as the exit code of a process that has not
// ended.
TEST(Children, ExitCode259LooksLikeRunning) {
    Child child = start(259);
    kp_win32_register_child(child.pid, child.handle);
    // Waiting for the real end first makes sure that the 0 below comes from the exit code and not
    // from a helper that is still busy.
    WaitForSingleObject(child.handle, 20000);
    int status = -7;
    EXPECT_EQ(kp_win32_child_exited(child.pid, &status), 0);
    EXPECT_EQ(status, -7) << "untouched while running";
}

TEST(Children, RunningChildIsKilledAndCollectedWithStatus1) {
    // The 60 s delay is longer than the 20 s of polling, so the child can only be collected
    // because it was killed.
    Child child = start(0, 60000);
    kp_win32_register_child(child.pid, child.handle);
    int status = -7;
    EXPECT_EQ(kp_win32_child_exited(child.pid, &status), 0);
    EXPECT_EQ(kp_win32_kill_child(child.pid), 0);
    EXPECT_EQ(wait_exited(child.pid, &status), child.pid);
    EXPECT_EQ(status, 1);
}

TEST(Children, NullStatusStillCollects) {
    Child child = start(3);
    kp_win32_register_child(child.pid, child.handle);
    EXPECT_EQ(wait_exited(child.pid, nullptr), child.pid);
    EXPECT_EQ(kp_win32_child_exited(child.pid, nullptr), -1);
}

TEST(Children, RegisteringAgainReplacesTheHandle) {
    // The first helper sleeps for 60 s, so status 9 under its id can only have come from the
    // second helper's handle.
    Child first = start(0, 60000), second = start(9);
    kp_win32_register_child(first.pid, first.handle);
    kp_win32_register_child(first.pid, second.handle);  // same id, the other process
    int status = -7;
    EXPECT_EQ(wait_exited(first.pid, &status), first.pid);
    EXPECT_EQ(status, 9);
    TerminateProcess(first.handle, 0);  // the replaced handle is still ours
    CloseHandle(first.handle);
}

TEST(Children, UnknownIdsAnswerMinusOne) {
    int status = -7;
    for (int pid : {0, -1, 1, 0x7ffffff0}) EXPECT_EQ(kp_win32_child_exited(pid, &status), -1);
    EXPECT_EQ(status, -7);
}

TEST(Children, KillingAnUnregisteredProcessOpensItById) {
    // This child is never registered, so the test keeps the handle and closes it. Holding it open
    // also lets the exit code be read after the process has ended.
    Child child = start(0, 60000);
    EXPECT_EQ(kp_win32_kill_child(child.pid), 0);
    ASSERT_EQ(WaitForSingleObject(child.handle, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(child.handle, &code);
    EXPECT_EQ(code, 1u);
    CloseHandle(child.handle);
    EXPECT_EQ(kp_win32_kill_child(0x7ffffff0), -1) << "no such process";
}

TEST(Children, RegistrySurvivesCloseDisplay) {
    Child child = start(5);
    kp_win32_register_child(child.pid, child.handle);
    // Opening and closing a display between registering and collecting must not empty the
    // registry.
    XCloseDisplay(XOpenDisplay(nullptr));
    int status = -7;
    EXPECT_EQ(wait_exited(child.pid, &status), child.pid);
    EXPECT_EQ(status, 5);
}
