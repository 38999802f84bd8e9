#include "kelp/wakeup.h"

#include <cstdlib>

#include <winsock2.h>
#include <windows.h>

// Winsock waits only on sockets, so the wake-up channel is a connected
// loopback socket pair: element 0 the end the thread waits on, element 1 the
// end the signal handlers write to.
static SOCKET g_kp_wait[2] = {INVALID_SOCKET, INVALID_SOCKET};

static SOCKET listen_on_loopback(sockaddr_in& addr) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // any free port
    int len = sizeof addr;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(s, 1) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// Another local process could connect to the listener first: the accepted
// socket must be the one our own end connected.
static bool is_peer_of(SOCKET accepted, SOCKET ours) {
    sockaddr_in peer, local;
    int peer_len = sizeof peer, local_len = sizeof local;
    return getpeername(accepted, reinterpret_cast<sockaddr*>(&peer), &peer_len) == 0 &&
           getsockname(ours, reinterpret_cast<sockaddr*>(&local), &local_len) == 0 &&
           peer.sin_port == local.sin_port && peer.sin_addr.s_addr == local.sin_addr.s_addr;
}

// A connected pair: [0] accepted from the listener, [1] the connecting end.
static bool connect_pair(SOCKET listener, const sockaddr_in& addr, SOCKET pair[2]) {
    pair[1] = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (pair[1] == INVALID_SOCKET) return false;
    if (connect(pair[1], reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
        pair[0] = accept(listener, nullptr, nullptr);
        if (pair[0] != INVALID_SOCKET && is_peer_of(pair[0], pair[1])) return true;
        if (pair[0] != INVALID_SOCKET) closesocket(pair[0]);
    }
    closesocket(pair[1]);
    return false;
}

bool kp_wakeup_open() {
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
    sockaddr_in addr;
    SOCKET listener = listen_on_loopback(addr);
    if (listener == INVALID_SOCKET) return false;
    SOCKET pair[2];
    bool ok = connect_pair(listener, addr, pair);
    closesocket(listener);
    if (!ok) return false;
    // The byte is never read back: a full buffer must not block a handler.
    u_long non_blocking = 1;
    ioctlsocket(pair[1], FIONBIO, &non_blocking);
    g_kp_wait[0] = pair[0];
    g_kp_wait[1] = pair[1];
    return true;
}

bool kp_wakeup_exists() { return g_kp_wait[0] != INVALID_SOCKET; }

void kp_wakeup_signal() {
    if (g_kp_wait[1] == INVALID_SOCKET) return;
    const char byte = 1;
    send(g_kp_wait[1], &byte, 1, 0);
}

bool kp_wakeup_wait(int timeout_ms) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(g_kp_wait[0], &readable);
    timeval tv = {timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    return select(0, &readable, nullptr, nullptr, &tv) > 0;
}

// Not _exit: the C runtime's goes through ExitProcess, which detaches the
// DLLs while the event loop's thread is cut off inside the window layer;
// under load Wine then ended the process with SIGKILL and lost the status.
void kp_exit_now(int status) {
    TerminateProcess(GetCurrentProcess(), UINT(status));
    std::_Exit(status);  // only if the process could not be terminated
}
