// The real node_exporter from its Debian package, on a free loopback port,
// reading a /proc of the test's own (only its stat file, rewritten by the
// test), so that its counters are exactly the ones the test wrote; and
// /proc/stat lines of counters for it.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "web_server.h"

namespace apptest {

using Counters = std::vector<unsigned long long>;

// A stat file with one "cpuN" line per CPU (node_exporter reads those only).
inline std::string stat_of(const std::vector<Counters>& cpus) {
    std::ostringstream s;
    s << "cpu  0 0 0 0 0 0 0 0 0 0\n";
    for (size_t k = 0; k < cpus.size(); ++k) {
        s << "cpu" << k;
        for (unsigned long long v : cpus[k]) s << ' ' << v;
        s << '\n';
    }
    s << "intr 0\nctxt 0\nbtime 1700000000\n";
    return s.str();
}

inline Counters plus(const Counters& a, const Counters& b) {
    Counters r(a);
    for (size_t i = 0; i < r.size() && i < b.size(); ++i) r[i] += b[i];
    return r;
}

class NodeExporter {
public:
    // With `tls`, it serves https with a self-signed certificate of the
    // tests' own (tests/e2e/tls), which no client trusts.
    explicit NodeExporter(const std::string& stat, bool tls = false) {
        char dir[] = "/tmp/procslice-node-XXXXXX";
        dir_ = mkdtemp(dir) ? dir : "";
        mkdir((dir_ + "/proc").c_str(), 0755);
        mkdir((dir_ + "/sys").c_str(), 0755);
        write(stat);
        port_ = testsupport::free_port();
        std::vector<std::string> command = {"/usr/bin/prometheus-node-exporter", "--path.procfs=" + dir_ + "/proc",
                                            "--path.sysfs=" + dir_ + "/sys", "--collector.disable-defaults",
                                            "--collector.cpu", "--web.listen-address=127.0.0.1:" + std::to_string(port_)};
        if (tls) {
            std::string certs = std::string(PROCSLICE_SOURCE_DIR) + "/tests/e2e/tls";
            std::ofstream(dir_ + "/web.yml") << "tls_server_config:\n  cert_file: " << certs
                                             << "/cert.pem\n  key_file: " << certs << "/key.pem\n";
            command.push_back("--web.config.file=" + dir_ + "/web.yml");
        }
        engine_ = std::make_unique<testsupport::Engine>(command, port_);
        ready_ = tls ? wait_listening(20) : wait_served(0, 20);
    }
    ~NodeExporter() {
        engine_.reset();
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    bool ready() const { return ready_; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/metrics"; }
    std::string name() const { return "127.0.0.1:" + std::to_string(port_); }

    // A new file put in place at once, so that no read sees half of it.
    void write(const std::string& stat) {
        std::string tmp = dir_ + "/proc/stat.new";
        std::ofstream(tmp) << stat;
        std::rename(tmp.c_str(), (dir_ + "/proc/stat").c_str());
    }
    // Pages it has served to others than this object; -1 while it does not
    // answer. Its count of requests leaves out the one being answered.
    int served() {
        std::string page = testsupport::local_get(port_, "/metrics");
        const std::string key = "promhttp_metric_handler_requests_total{code=\"200\"} ";
        size_t at = page.find(key);
        if (at == std::string::npos || page.find("node_cpu_seconds_total") == std::string::npos) return -1;
        return std::atoi(page.c_str() + at + key.size()) - own_++;
    }
    // Waits until something listens on the port.
    bool wait_listening(double timeout_s) {
        double end = testsupport::now_seconds() + timeout_s;
        while (testsupport::free_port_taken(port_) == false)
            if (testsupport::now_seconds() > end) return false;
            else usleep(50000);
        return true;
    }
    // Waits until others have been served `count` pages.
    bool wait_served(int count, double timeout_s) {
        double end = testsupport::now_seconds() + timeout_s;
        while (served() < count)
            if (testsupport::now_seconds() > end) return false;
            else usleep(20000);
        return true;
    }

private:
    std::string dir_;
    int port_ = 0;
    int own_ = 0;
    bool ready_ = false;
    std::unique_ptr<testsupport::Engine> engine_;
};

}  // namespace apptest
