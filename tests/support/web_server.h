// Web servers of the test's own on loopback ports: one that serves pages the
// test writes (windows_exporter's format, garbage, huge pages, redirects,
// one that never answers), and the real exporters and Prometheus from their
// Debian packages, started on free ports with data of the test's own.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "program.h"

namespace testsupport {

// A loopback port nothing listens on at the moment of the call.
int free_port();
// Whether something accepts connections on that loopback port.
bool free_port_taken(int port);

// One reply: the raw HTTP response, or none at all (the connection is held
// open and never answered).
struct WebReply {
    std::string raw;
    bool hang = false;
};
// A complete "HTTP/1.1 <status>" response with that body and content type.
WebReply web_reply(int status, const std::string& body, const std::string& type = "text/plain; version=0.0.4");

class PageServer {
public:
    // `reply` is asked on the server's thread for each request's path.
    explicit PageServer(std::function<WebReply(const std::string& path)> reply);
    ~PageServer();
    int port() const { return port_; }
    std::string url(const std::string& path = "/metrics") const;
    int requests() const { return requests_; }

private:
    void serve();
    std::function<WebReply(const std::string&)> reply_;
    int listen_fd_ = -1, port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> stop_{false};
    std::vector<int> held_;  // connections of hanging replies
    std::thread thread_;
};

// A real engine (node_exporter, Prometheus) on a free port, ended with the object.
class Engine {
public:
    Engine(const std::vector<std::string>& command, int port);
    ~Engine();
    int port() const { return port_; }
    // Waits until `path` answers with HTTP 200 and holds `needle`.
    bool wait_ready(const std::string& path, const std::string& needle, double timeout_s);

private:
    std::unique_ptr<Process> process_;
    int port_;
};

// What a plain GET of a loopback `path` returned (the body), empty on failure.
std::string local_get(int port, const std::string& path);

}  // namespace testsupport
