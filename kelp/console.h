// The program and its console: the command line in UTF-8, the console a
// program started from Explorer gets, and the console's own ways of ending
// a program. On POSIX the arguments are UTF-8 already and a terminal ends a
// program with signals, so there these change nothing.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The command line as UTF-8 strings. On Windows it is taken as UTF-16 from
// the system and converted once, since the code-page argv of the C runtime
// loses every character outside the code page; elsewhere argv as given.
class KpArgs {
public:
    KpArgs(int argc, char** argv);
    KpArgs(const KpArgs&) = delete;
    KpArgs& operator=(const KpArgs&) = delete;
    int argc() const { return int(args_.size()); }
    const char* const* argv() const { return argv_.data(); }

private:
    std::vector<std::string> args_;
    std::vector<const char*> argv_;  // into args_, null-terminated
};

// Frees a console that was made for this process alone (a console program
// started from Explorer gets one), so that no empty console window stays
// open beside the monitor. A console shared with the program that started
// this one (a Command Prompt) stays and gets the frames.
void kp_release_own_console();

// Every way the system asks the program to end from its console calls
// `on_stop` as SIGINT would: on POSIX SIGHUP (the terminal closed); on
// Windows Ctrl+C, Ctrl+Break, closing the console window, logoff and
// shutdown, after which the process waits for the shutdown that follows
// (the system would end it when the handler returns).
void kp_route_console_stop(void (*on_stop)(int));

// Where standard output is the systemd journal (JOURNAL_STREAM names the
// device and inode of file descriptor 1, as systemd sets it for a desktop
// launch or a service), sends it to the null device instead, so that a
// monitor started from a launcher does not write its frames into the
// user's journal many times a second. Standard error stays as it is.
// Windows has no journal: there this changes nothing.
void kp_keep_stdout_out_of_journal();

// A closed reader of standard output (`procslice | head -3`) ends no
// process: SIGPIPE is ignored, so that the write fails instead.
void kp_ignore_broken_pipe();

// Writes to standard output and flushes. The first write that fails says
// so once on standard error, and nothing more is written there: the
// window and the log go on.
void kp_print(const char* text, size_t n);
void kp_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
