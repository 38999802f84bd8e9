/*
 * Answers HTTP requests on a loopback port from a background thread, runs real servers as child
 * processes, and fetches pages with a plain GET. For each connection PageServer reads the request
 * head, asks the test's callback for a reply to the path, then sends it or keeps the connection
 * open unanswered. Engine wraps a Process and repeats local_get until the wanted text appears.
 */
#include "web_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace testsupport {

namespace {

// Port 0 lets the system choose, and getsockname tells which one it took. On failure bound_port is
// left alone, so free_port returns 0.
int loopback_socket(int port, int& bound_port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    bound_port = ntohs(addr.sin_port);
    return fd;
}

// The request's head, up to its blank line; empty when the peer went away.
std::string read_head(int fd) {
    std::string head;
    char buf[4096];
    // The 5 s limit holds for each wait, not for the whole head; a head without a blank line is
    // passed on once it reaches 64 KiB.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return "";
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return "";
        head.append(buf, size_t(n));
    }
    return head;
}

void write_all(int fd, const std::string& data) {
    for (size_t at = 0; at < data.size();) {
        // Without MSG_NOSIGNAL a client that hangs up early would end the test program by SIGPIPE.
        ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return;
        at += size_t(n);
    }
}

}  // namespace

int free_port() {
    int port = 0;
    int fd = loopback_socket(0, port);
    if (fd >= 0) close(fd);
    return port;
}

bool free_port_taken(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    bool taken = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return taken;
}

WebReply web_reply(int status, const std::string& body, const std::string& type) {
    std::string raw = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return {raw, false};
}

PageServer::PageServer(std::function<WebReply(const std::string&)> reply) : reply_(std::move(reply)) {
    // Already listening before the thread starts, so a client may connect as soon as the
    // constructor returns.
    listen_fd_ = loopback_socket(0, port_);
    thread_ = std::thread([this] { serve(); });
}

PageServer::~PageServer() {
    stop_ = true;
    // Joined before anything is closed, because serve() uses listen_fd_ and held_ without a lock.
    // An idle thread sees stop_ within 50 ms.
    thread_.join();
    for (int fd : held_) close(fd);
    if (listen_fd_ >= 0) close(listen_fd_);
}

std::string PageServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// One connection at a time: each source of a test has a server of its own.
void PageServer::serve() {
    while (!stop_) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::string head = read_head(fd);
        // "GET /metrics HTTP/1.1" has its spaces at 3 and 12, which gives the 8 characters from 4
        // on. An empty head has none, and its connection is closed uncounted.
        size_t start = head.find(' '), end = head.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos) {
            close(fd);
            continue;
        }
        ++requests_;
        WebReply r = reply_(head.substr(start + 1, end - start - 1));
        if (r.hang) {
            held_.push_back(fd);
            continue;
        }
        write_all(fd, r.raw);
        shutdown(fd, SHUT_WR);
        close(fd);
    }
}

Engine::Engine(const std::vector<std::string>& command, int port) : port_(port) {
    Build b{"engine", command, false};
    process_ = std::make_unique<Process>(b, std::vector<std::string>{});
}

Engine::~Engine() {
    process_->signal(SIGTERM);
    process_->finish(10);
}

// A refused connection or a status other than 200 reads as an empty page and is tried again after
// 100 ms. The needle must not be empty, as it would match that too.
bool Engine::wait_ready(const std::string& path, const std::string& needle, double timeout_s) {
    double end = now_seconds() + timeout_s;
    while (now_seconds() < end) {
        if (local_get(port_, path).find(needle) != std::string::npos) return true;
        usleep(100000);
    }
    return false;
}

std::string local_get(int port, const std::string& path) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    std::string got;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // HTTP/1.0 makes the server close the connection after the reply, which is what ends the
        // read loop.
        write_all(fd, "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        char buf[65536];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
    }
    close(fd);
    size_t body = got.find("\r\n\r\n");
    if (got.compare(0, 12, "HTTP/1.0 200") != 0 && got.compare(0, 12, "HTTP/1.1 200") != 0) return "";
    return body == std::string::npos ? "" : got.substr(body + 4);
}

}  // namespace testsupport
