#include "kelp/csv_logger.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "kelp/quote.h"

KpCsvLogger g_logger;
std::mutex g_log_mu;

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
    if (!open_file(err)) return false;
    closed = false;
    failing_ = false;
    if (!owed_.empty()) write_whole("");
    return true;
}

bool KpCsvLogger::open_file(std::string& err) {
    std::vector<std::string> made;
    std::string reason;
    bool existed = kp_path_exists(path);
    if (!kp_path_usable(path, reason) || !kp_link_safe(path, reason) ||
        (!existed && !kp_make_parent_dirs(path, made, reason)) || !file.open_append(path, reason)) {
        kp_remove_dirs(made);
        err = "cannot open logging file " + path + ": " + reason;
        return false;
    }
    // Devices and pipes have no first line to check.
    std::string first;
    bool has_header = file.is_regular() && read_first_line(file, first);
    if (has_header && first != header()) {
        file.close(reason);
        err = "logging file " + path + " exists with different header '" + kp_quoted(first) +
              "', expected '" + header() + "'; refusing to append/truncate";
        return false;
    }
    owed_ = !has_header ? header() + "\n" : ends_in_line_feed(file) ? "" : "\n";
    return true;
}

// A file removed or replaced while open (also by a directory, or with its
// directory) is noticed before the next row: rows go on in a file started
// anew at the path, or are skipped until one can be. One message says so.
bool KpCsvLogger::at_path() {
    if (file.is_open() && file.is_at(path)) return true;
    bool noticed_now = file.is_open();
    std::string reason, err;
    file.close(reason);
    bool reopened = open_file(err);
    if (reopened) failing_ = false;
    if (noticed_now) {
        std::fprintf(stderr, "error: logging file %s was removed or replaced%s\n", kp_quoted(path).c_str(),
                     reopened ? "; it is started anew"
                              : (", and " + kp_quoted(err) + " (rows are skipped until it can be started anew)").c_str());
        std::fflush(stderr);
    }
    return reopened;
}

void KpCsvLogger::report(const std::string& reason) {
    if (failing_) return;
    failing_ = true;
    std::fprintf(stderr,
                 "error: cannot write logging file %s: %s (rows are skipped until it takes them)\n",
                 kp_quoted(path).c_str(), reason.c_str());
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
    if (closed || !at_path()) return;
    std::string row = utc_timestamp() + "," + app + "," + event;
    for (size_t i = 0; i < columns.size(); ++i) {
        row += ",";
        if (i < values.size()) row += values[i];
    }
    write_whole(row + "\n");
}

void KpCsvLogger::shut_down() {
    if (closed) return;
    log({}, "shutdown");
    std::string reason;
    if (file.is_open() && !file.close(reason)) report(reason);
    closed = true;
}

void kp_close_logger() {
    std::lock_guard<std::mutex> lock(g_log_mu);
    g_logger.shut_down();
}
