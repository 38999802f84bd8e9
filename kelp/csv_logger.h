// The CSV log of --logging: one header line naming the columns, then one row
// per sample and a final "shutdown" row. Meant to be appended to across runs,
// so opening refuses a file that was written with other columns.
#pragma once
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
    // A file removed or replaced meanwhile is started anew at the path
    // (header first) where it can be, else the row is skipped; one message
    // on stderr says so.
    // A row is written whole or not at all: when the file takes only part of
    // it (a full disk), the file is cut back to the last whole row, the
    // first such failure is reported on stderr, and later rows try again.
    void log(const std::vector<std::string>& values, const char* event);
    std::string header() const;

    // Writes the "shutdown" row and closes, once; the caller serialises.
    void shut_down();

private:
    // Opens `path` (making it and its directories) and checks its header.
    bool open_file(std::string& err);
    bool at_path();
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

// What a program logs, given by the program: its name in every row's "app"
// column, the value columns in row order, and the reader of one sample's
// values in that order. The reader runs on the logging thread with g_log_mu
// held, so it must share no unguarded state with the program's other threads.
struct KpLogRow {
    std::string app;
    std::vector<std::string> columns;
    std::vector<std::string> (*values)();
};
