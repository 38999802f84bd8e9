// The CSV log of --logging: one header line naming the columns, then one row
// per sample and a final "shutdown" row. Meant to be appended to across runs,
// so opening refuses a file that was written with other columns.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "kelp/fileio.h"

class KpCsvLogger {
public:
    KpFile file;                       // open for appending while the log is open
    std::string path;
    std::string app;                   // the "app" column of every row
    std::vector<std::string> columns;  // the value columns, in row order
    bool closed = true;                // false only between a good open and the shutdown row

    KpCsvLogger() = default;
    KpCsvLogger(const KpCsvLogger&) = delete;
    KpCsvLogger& operator=(const KpCsvLogger&) = delete;
    // A logger still open at process teardown also ends with a "shutdown" row.
    ~KpCsvLogger();

    // Appends to `path` (creating it and its directories) or refuses a file
    // whose first line is not exactly header(); on false `err` says why.
    bool open(const std::string& path, const std::string& app,
              const std::vector<std::string>& columns, std::string& err);
    // One row, on disk when the call returns. Missing values stay empty,
    // extra ones are dropped. No-op while not open. The caller holds g_log_mu.
    // A row is written whole or not at all: when the file takes only part of
    // it (a full disk), the file is cut back to the last whole row, the
    // first such failure is reported on stderr, and later rows try again.
    void log(const std::vector<std::string>& values, const char* event);
    std::string header() const;

    // Writes the "shutdown" row and closes, once; the caller serialises.
    void shut_down();

private:
    void write_whole(std::string bytes);
    void report(const std::string& reason);
    // Bytes the file is owed before the next row: the line end of an
    // unterminated last line, the header of a new file.
    std::string owed_;
    bool failing_ = false;  // the last write fell short and was reported
};

extern KpCsvLogger g_logger;
extern std::mutex g_log_mu;  // serialises every row written to g_logger

// Under g_log_mu: the "shutdown" row and close, only on the first call after an open.
void kp_close_logger();
// The raw cumulative user, system, idle and iowait counters of /proc/stat,
// "0" each when they cannot be read. Called with g_log_mu held.
std::vector<std::string> kp_log_values();
// The same from another file: the counter source is a parameter for the tests.
std::vector<std::string> kp_log_values_from(const char* stat_path);
// Where that file cannot be opened at all, the application's own reader of
// the ten counters (0 on success) stands in; null leaves "0" each.
extern int (*g_kp_log_counters_fallback)(std::uint64_t* counters);
// When set, the log's counters come from it instead of /proc/stat (an
// application that watches other machines); "0" each when it fails.
extern int (*g_kp_log_counters_source)(std::uint64_t* counters);
