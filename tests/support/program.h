// Runs a program of either build from a native test: arguments, environment
// and a time limit in, stdout, stderr and the exit status out.
#pragma once
#include <string>
#include <vector>
#include <sys/types.h>

namespace testsupport {

// One build of procslice (or of a helper program) and how to start it.
struct Build {
    std::string name;                 // "linux" or "windows"
    std::vector<std::string> prefix;  // the program, or Wine and the .exe
    bool windows = false;
};

// The Linux build always; the Windows build when its .exe is found
// (env PROCSLICE_WIN_EXE, else the path given at configure time).
std::vector<Build> procslice_builds();
// A helper program (tests/helpers/<name>.cpp) of the same build, e.g. "helper_exitcode".
Build build_program(const Build& b, const std::string& name);

struct Result {
    int status = -1;          // exit status, or -1 when killed by a signal
    int signal = 0;           // the signal that ended it, if any
    bool timed_out = false;   // killed at the time limit
    std::string out, err;     // CR LF already turned into LF
};

// Environment changes: "NAME=value" sets, "NAME" alone removes.
using Env = std::vector<std::string>;

// How the program's stdout reaches the test: as one stream, or with each of
// its writes apart (a pipe in packet mode, where a read takes one write).
enum class Stdout { stream, writes };

class Process {
public:
    Process(const Build& b, const std::vector<std::string>& args, const Env& env = {},
            Stdout mode = Stdout::stream);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    // Waits until stdout (or stderr) holds `needle`; false after the timeout or exit.
    bool wait_stdout(const std::string& needle, double timeout_s);
    bool wait_stderr(const std::string& needle, double timeout_s);
    std::string out();  // what has arrived so far, LF line ends
    std::string err();
    // With Stdout::writes, each write to stdout so far, as the program made it.
    std::vector<std::string> writes();
    void signal(int sig);  // to the whole process group (Wine's children too)
    // Waits for the exit; kills the group at the time limit.
    Result finish(double timeout_s);

private:
    bool pump(double timeout_s);  // reads what is there; false once both pipes closed
    bool wait_for(const std::string& needle, bool on_stdout, double timeout_s);
    pid_t pid_ = -1;
    int out_fd_ = -1, err_fd_ = -1;
    std::string out_, err_;
    bool keep_writes_ = false;
    std::vector<std::string> writes_;
    bool reaped_ = false;
    int wstatus_ = 0;
};

Result run(const Build& b, const std::vector<std::string>& args, const Env& env = {},
           double timeout_s = 30);

std::string lf_lines(const std::string& s);  // CR LF -> LF
double now_seconds();                          // monotonic clock

}  // namespace testsupport
