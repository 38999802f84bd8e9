// For the benchmarks: programs each on an X server of its own (so that the
// server's work can be counted with its client), their CPU time and memory
// from /proc, and xosview as the reference of a light X11 monitor.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "bench.h"
#include "own_wineserver.h"
#include "program.h"

namespace benchtest {

using testsupport::Build;
using testsupport::Env;
using testsupport::Process;

// The CPU time a process has used: the scheduler's nanosecond run time of
// each of its threads (/proc/PID/task/*/schedstat), with the number of times
// they were put on a CPU; where the kernel keeps no such figures, utime +
// stime in clock ticks (10 ms), and `runs` counts the ticks. Threads that
// ended before the reading are left out: the subjects keep theirs.
struct CpuTime {
    double seconds = 0;
    long runs = 0;
    bool precise = false;  // from schedstat, not from ticks
};
CpuTime cpu_time(int pid);
// cpu_time(pid).seconds; 0 when the process is gone.
double cpu_seconds(int pid);
// Resident set size of a process, in KiB.
long resident_kib(int pid);

// A private Xvfb; its display name is ":N".
class OwnXvfb {
public:
    OwnXvfb();
    const std::string& display() const { return display_; }
    int pid() const { return server_->pid(); }

private:
    std::unique_ptr<Process> server_;
    std::string display_;
};

// One program on its own server (a Windows build also with a wineserver of
// its own); the CPU of program and X server counted from mark().
class Subject {
public:
    Subject(std::string name, const Build& b, const std::vector<std::string>& args, Env env = {});
    const std::string& name() const { return name_; }
    const std::string& display() const { return x_.display(); }
    Process& proc() { return *proc_; }
    // The top-level window with this title on the subject's server, waited for.
    unsigned long find_window(const std::string& title, double timeout_s);
    void mark();
    // Used since mark(): the program, and its X server.
    CpuTime client() const;
    CpuTime server() const;
    double client_seconds() const { return client().seconds; }
    double server_seconds() const { return server().seconds; }

private:
    std::string name_;
    OwnXvfb x_;
    std::unique_ptr<testsupport::OwnWineServer> wine_;
    std::unique_ptr<Process> proc_;
    CpuTime client0_, server0_;
};

// xosview at its lightest for a rate: it samples `per_second` times a second
// (samplesPerSec) and its CPU meter takes every sample; with `Meters::cpu`
// the aggregate CPU meter alone, with `Meters::every_cpu` one CPU meter for
// each CPU alone, with `Meters::defaults` the meters it shows unasked.
// `b` runs it (the program, or the program in a namespace).
enum class Meters { cpu, every_cpu, defaults };
Build xosview_program();
std::unique_ptr<Subject> xosview(const std::string& name, int per_second, Meters meters,
                                 const Build& b = xosview_program());
// What a figure rests on, for the benchmarks' rows: "412 runs" of the
// scheduler, or "3 ticks" of 10 ms.
std::string cpu_basis(const CpuTime& t);
// Waits, reading the subjects' stdout meanwhile: a full pipe would hold
// their frames back.
void pause_reading(const std::vector<Subject*>& subjects, double seconds);
// Runs xdotool on a subject's server.
bool xdotool_on(const Subject& s, const std::string& args);
// The span of one measurement: PROCSLICE_BENCH_SECONDS, else `fallback`.
double bench_seconds(double fallback);
// The program PROCSLICE_BENCH_BASELINE names (an older Linux build, to be
// measured beside this one under the same load); false when it names none.
bool bench_baseline(Build& out);

}  // namespace benchtest
