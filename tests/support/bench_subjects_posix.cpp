/*
 * Measures programs and their X servers from outside through /proc, and finds their windows
 * through Xlib. A Subject starts its X server first, then a wineserver for a Windows build, then
 * the program. mark() stores one CPU reading for the program and one for the server; client() and
 * server() subtract these from a fresh reading. Readings come from the threads' schedstat, or from
 * the clock ticks of the stat line where that yields no run time.
 */
#include "bench_subjects.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace benchtest {

namespace {

// The command name stands in parentheses and may itself hold spaces or ')', so the split starts
// after the last ')': "7 (a) b) S 1" gives "S" and "1". An unreadable file gives no fields.
std::vector<std::string> stat_fields(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    size_t paren = text.rfind(')');
    if (paren == std::string::npos) return fields;
    std::istringstream rest(text.substr(paren + 2));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;  // fields[0] is the third field of the stat line
}

// Depth first, a window before its descendants, so that a titled window nested under an untitled
// one is found too. IsViewable also demands that its ancestors are mapped.
unsigned long named_child(Display* d, Window parent, const std::string& title) {
    Window root, up, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &n)) return 0;
    unsigned long found = 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a;
        if (XFetchName(d, children[i], &name) && name && title == name &&
            XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
        if (name) XFree(name);
        if (!found) found = named_child(d, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

// Summed over the threads; false where no thread reports any run time
// (some kernels give "0 0 1" for every task).
bool schedstat_time(int pid, CpuTime& out) {
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return false;
    unsigned long long run_ns = 0, runs = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(tasks + "/" + e->d_name + "/schedstat");
        unsigned long long ns = 0, waited_ns = 0, slices = 0;
        if (f >> ns >> waited_ns >> slices) {
            run_ns += ns;
            runs += slices;
        }
    }
    closedir(dir);
    out = CpuTime{double(run_ns) * 1e-9, long(runs), true};
    return run_ns > 0;
}

// utime and stime are fields 14 and 15 of the stat line, hence f[11] and f[12]; at 100 ticks a
// second, 2 + 1 ticks make 0.03 s.
CpuTime tick_time(int pid) {
    std::vector<std::string> f = stat_fields(pid);
    if (f.size() < 13) return {};
    long ticks = std::atol(f[11].c_str()) + std::atol(f[12].c_str());
    return CpuTime{double(ticks) / double(sysconf(_SC_CLK_TCK)), ticks, false};
}

CpuTime since(const CpuTime& now, const CpuTime& then) {
    return CpuTime{now.seconds - then.seconds, now.runs - then.runs, now.precise && then.precise};
}

}  // namespace

CpuTime cpu_time(int pid) {
    CpuTime t;
    return schedstat_time(pid, t) ? t : tick_time(pid);
}

double cpu_seconds(int pid) { return cpu_time(pid).seconds; }

std::string cpu_basis(const CpuTime& t) { return std::to_string(t.runs) + (t.precise ? " runs" : " ticks"); }

// Field 24 is the resident set in pages: 2500 pages of 4096 bytes give 2500 * 4 = 10000 KiB. 0
// when the stat line cannot be read.
long resident_kib(int pid) {
    std::vector<std::string> f = stat_fields(pid);
    if (f.size() < 22) return 0;
    return std::atol(f[21].c_str()) * (sysconf(_SC_PAGESIZE) / 1024);
}

// With -displayfd 1 the server writes its number to stdout, so "57\n" becomes ":57"; -noreset
// keeps it from resetting when its last client disconnects.
OwnXvfb::OwnXvfb() {
    Build xvfb{"xvfb", {"/usr/bin/Xvfb"}, false};
    server_ = std::make_unique<Process>(
        xvfb, std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                       "-noreset"});
    server_->wait_stdout("\n", 10);
    std::string out = server_->out();
    display_ = ":" + out.substr(0, out.find('\n'));
}

// x_ is declared before wine_ and proc_: its display name is known when they start, and
// destruction runs the other way, the program first and the X server last.
Subject::Subject(std::string name, const Build& b, const std::vector<std::string>& args, Env env)
    : name_(std::move(name)) {
    env.push_back("DISPLAY=" + x_.display());
    if (b.windows) {
        wine_ = std::make_unique<testsupport::OwnWineServer>(x_.display());
        Env own = wine_->env();
        env.insert(env.end(), own.begin(), own.end());
    }
    proc_ = std::make_unique<Process>(b, args, env);
}

unsigned long Subject::find_window(const std::string& title, double timeout_s) {
    Display* d = XOpenDisplay(x_.display().c_str());
    if (!d) return 0;
    unsigned long w = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (!(w = named_child(d, DefaultRootWindow(d), title)) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XCloseDisplay(d);
    return w;
}

// Until the first call the stored readings are zero, so the figures cover the whole run so far.
void Subject::mark() {
    client0_ = cpu_time(proc_->pid());
    server0_ = cpu_time(x_.pid());
}

CpuTime Subject::client() const { return since(cpu_time(proc_->pid()), client0_); }
CpuTime Subject::server() const { return since(cpu_time(x_.pid()), server0_); }

Build xosview_program() { return Build{"xosview", {"/usr/bin/xosview"}, false}; }

std::unique_ptr<Subject> xosview(const std::string& name, int per_second, Meters meters, const Build& b) {
    std::vector<std::string> args = {"-title", name, "-font", "fixed", "-xrm",
                                     "xosview*samplesPerSec: " + std::to_string(per_second), "-xrm",
                                     "xosview*cpuPriority: 1"};
    if (meters != Meters::defaults)
        args.insert(args.end(), {"+cpu", meters == Meters::cpu ? "-cpus" : "+cpus", "-load", "-mem", "-swap", "-battery", "-gfx", "-wireless", "-net",
                                 "-page", "-disk", "-int", "-irqrate", "-lmstemp", "-coretemp", "-acpitemp"});
    return std::make_unique<Subject>(name, b, args);
}

void pause_reading(const std::vector<Subject*>& subjects, double seconds) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // A span of 1.2 s reads at about 0, 0.5 and 1.0 s; min() cuts the last sleep to 0.2 s.
    while (Clock::now() < end) {
        for (Subject* s : subjects) s->proc().out();
        std::this_thread::sleep_until(std::min(end, Clock::now() + std::chrono::milliseconds(500)));
    }
}

bool xdotool_on(const Subject& s, const std::string& args) {
    return std::system(("DISPLAY=" + s.display() + " xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// atof yields 0 for text that is no number, so "abc", "0" and "-3" all give the fallback.
double bench_seconds(double fallback) {
    const char* span = std::getenv("PROCSLICE_BENCH_SECONDS");
    return span && std::atof(span) > 0 ? std::atof(span) : fallback;
}

bool bench_baseline(Build& out) {
    const char* path = std::getenv("PROCSLICE_BENCH_BASELINE");
    // An empty value counts as unset, and `out` keeps its contents.
    if (!path || !*path) return false;
    out = Build{"baseline", {path}, false};
    return true;
}

}  // namespace benchtest
