#include "kelp/csv_logger.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

KpCsvLogger g_logger;
std::mutex g_log_mu;
int (*g_kp_log_counters_fallback)(std::uint64_t* counters) = nullptr;
int (*g_kp_log_counters_source)(std::uint64_t* counters) = nullptr;

namespace {

const size_t kFirstLineMax = 4095;

// The first line of the file without its line end (the whole of it, NUL
// bytes included); false when the file is empty.
bool read_first_line(const KpFile& file, std::string& line) {
    char buf[kFirstLineMax + 1];
    size_t got = file.read_at(0, buf, sizeof buf);
    if (got == 0) return false;
    line.assign(buf, got);
    line.resize(std::min({line.find('\n'), line.size(), kFirstLineMax}));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
}

bool ends_in_line_feed(const KpFile& file) {
    char last = '\n';
    long long size = file.size();
    return size <= 0 || (file.read_at(size - 1, &last, 1) == 1 && last == '\n');
}

// The line as it can be quoted on a terminal: control bytes as \xHH.
std::string quoted(const std::string& line) {
    std::string q;
    for (unsigned char c : line) {
        if (c >= 0x20 && c != 0x7f) {
            q += char(c);
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        q += hex;
    }
    return q;
}

std::string utc_timestamp() {
    std::time_t now = std::time(nullptr);
    char buf[32];
    // gmtime's buffer is shared, but every row is written under g_log_mu.
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    return buf;
}

}  // namespace

KpCsvLogger::~KpCsvLogger() { shut_down(); }

std::string KpCsvLogger::header() const {
    std::string h = "timestamp,app,event";
    for (const std::string& c : columns) h += "," + c;
    return h;
}

bool KpCsvLogger::open(const std::string& log_path, const std::string& app_name,
                       const std::vector<std::string>& value_columns, std::string& err) {
    path = log_path;
    app = app_name;
    columns = value_columns;
    std::vector<std::string> made;
    std::string reason;
    bool existed = kp_path_exists(path);
    if ((!existed && !kp_make_parent_dirs(path, made, reason)) || !file.open_append(path, reason)) {
        kp_remove_dirs(made);
        err = "cannot open logging file " + path + ": " + reason;
        return false;
    }
    // Devices and pipes have no first line to check.
    std::string first;
    bool has_header = file.is_regular() && read_first_line(file, first);
    if (has_header && first != header()) {
        file.close(reason);
        err = "logging file " + path + " exists with different header '" + quoted(first) +
              "', expected '" + header() + "'; refusing to append/truncate";
        return false;
    }
    closed = false;
    failing_ = false;
    if (!has_header) owed_ = header() + "\n";
    else if (!ends_in_line_feed(file)) owed_ = "\n";
    if (!owed_.empty()) write_whole("");
    return true;
}

void KpCsvLogger::report(const std::string& reason) {
    if (failing_) return;
    failing_ = true;
    std::fprintf(stderr,
                 "error: cannot write logging file %s: %s (rows are skipped until it takes them)\n",
                 path.c_str(), reason.c_str());
    std::fflush(stderr);
}

// What the file is owed and `bytes` in one write. Room is set aside first,
// so that a row that does not fit is not written at all, and no reader
// sees a torn one; where the system cannot tell, the file is cut back when
// the write falls short.
void KpCsvLogger::write_whole(std::string bytes) {
    bytes.insert(0, owed_);
    long long before = file.size();
    std::string reason;
    bool regular = before >= 0 && file.is_regular();
    if (regular && !file.reserve(before, bytes.size(), reason)) {
        report(reason);
        return;
    }
    if (file.write_all(bytes.data(), bytes.size(), reason)) {
        owed_.clear();
        failing_ = false;
        return;
    }
    if (regular) file.truncate(before);
    report(reason);
}

void KpCsvLogger::log(const std::vector<std::string>& values, const char* event) {
    if (!file.is_open()) return;
    std::string row = utc_timestamp() + "," + app + "," + event;
    for (size_t i = 0; i < columns.size(); ++i) {
        row += ",";
        if (i < values.size()) row += values[i];
    }
    write_whole(row + "\n");
}

void KpCsvLogger::shut_down() {
    if (!file.is_open() || closed) return;
    log({}, "shutdown");
    std::string reason;
    if (!file.close(reason)) report(reason);
    closed = true;
}

void kp_close_logger() {
    std::lock_guard<std::mutex> lock(g_log_mu);
    g_logger.shut_down();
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

std::vector<std::string> kp_log_values() {
    std::uint64_t c[10] = {};
    if (!g_kp_log_counters_source) return kp_log_values_from("/proc/stat");
    if (g_kp_log_counters_source(c) != 0) std::fill(c, c + 10, std::uint64_t(0));
    return {std::to_string(c[0]), std::to_string(c[2]), std::to_string(c[3]), std::to_string(c[4])};
}
