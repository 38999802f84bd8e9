#include "kelp/csv_logger.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

KpCsvLogger g_logger;
std::mutex g_log_mu;
int (*g_kp_log_counters_fallback)(std::uint64_t* counters) = nullptr;

KpCsvLogger::~KpCsvLogger() { shut_down(); }

std::string KpCsvLogger::header() const {
    std::string h = "timestamp,app,event";
    for (const std::string& c : columns) h += "," + c;
    return h;
}

// The first line of `path` without its line end; false when there is none.
static bool read_first_line(const std::string& path, std::string& line) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    bool got = std::fgets(buf, sizeof buf, f) != nullptr;
    std::fclose(f);
    if (!got) return false;
    line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
}

bool KpCsvLogger::open(const std::string& path, const std::string& app_name,
                       const std::vector<std::string>& value_columns, std::string& err) {
    app = app_name;
    columns = value_columns;
    kp_make_parent_dirs(path);
    std::string first;
    bool has_header = read_first_line(path, first);
    if (has_header && first != header()) {
        err = "logging file " + path + " exists with different header '" + first +
              "', expected '" + header() + "'; refusing to append/truncate";
        return false;
    }
    // Binary: every line ends in a bare line feed on every platform.
    file = std::fopen(path.c_str(), "ab");
    if (!file) {
        err = "cannot open logging file " + path + ": " + std::strerror(errno);
        return false;
    }
    closed = false;
    if (!has_header) {
        std::fprintf(file, "%s\n", header().c_str());
        std::fflush(file);
    }
    return true;
}

static std::string utc_timestamp() {
    std::time_t now = std::time(nullptr);
    char buf[32];
    // gmtime's buffer is shared, but every row is written under g_log_mu.
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    return buf;
}

void KpCsvLogger::log(const std::vector<std::string>& values, const char* event) {
    if (!file) return;
    std::string row = utc_timestamp() + "," + app + "," + event;
    for (size_t i = 0; i < columns.size(); ++i) {
        row += ",";
        if (i < values.size()) row += values[i];
    }
    row += "\n";
    std::fwrite(row.data(), 1, row.size(), file);
    std::fflush(file);
}

void KpCsvLogger::shut_down() {
    if (!file || closed) return;
    log({}, "shutdown");
    std::fclose(file);
    file = nullptr;
    closed = true;
}

void kp_close_logger() {
    std::lock_guard<std::mutex> lock(g_log_mu);
    g_logger.shut_down();
}

void kp_make_parent_dirs(const std::string& path) {
    size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0) return;
    std::string prefix;
    for (size_t i = 0; i <= last; ++i) {
        if (i < last && path[i] != '/') {
            prefix += path[i];
            continue;
        }
        if (!prefix.empty() && prefix != ".") {
            std::error_code ignored;
            std::filesystem::create_directory(prefix, ignored);
        }
        prefix += '/';
    }
}

std::vector<std::string> kp_log_values_from(const char* stat_path) {
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0;
    if (std::FILE* f = std::fopen(stat_path, "r")) {
        char line[512];
        // Fields that do not parse keep their 0.
        if (std::fgets(line, sizeof line, f))
            std::sscanf(line, "cpu %llu %llu %llu %llu %llu", &user, &nice, &system, &idle, &iowait);
        std::fclose(f);
    } else if (std::uint64_t c[10] = {}; g_kp_log_counters_fallback && g_kp_log_counters_fallback(c) == 0) {
        user = c[0];
        system = c[2];
        idle = c[3];
        iowait = c[4];
    }
    return {std::to_string(user), std::to_string(system), std::to_string(idle),
            std::to_string(iowait)};
}

std::vector<std::string> kp_log_values() { return kp_log_values_from("/proc/stat"); }
