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

// Ctrl+C, Ctrl+Break, closing the console window, logoff and shutdown call
// `on_stop` as SIGINT would, and the process then waits for the shutdown
// that follows (the system would end it when the handler returns).
void kp_route_console_stop(void (*on_stop)(int));

// `text` on standard output in one write, after what stdio holds for it, so
// that a terminal, a console, a pipe and a file each get it in one call. On
// Windows each "\n" goes out as "\r\n", as the C runtime's text mode writes
// it. False when not all of it was written.
bool kp_write_stdout(const char* text, size_t size);
