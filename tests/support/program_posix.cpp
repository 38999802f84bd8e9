/*
 * Runs a program under test as a child in its own process group, collects its stdout and stderr
 * through two pipes, and reports how it ended. The build helpers choose the command prefix, direct
 * or through Wine, that the Process constructor puts before the arguments. In the parent only pump
 * reads the pipes, so waiting for text, fetching output and finishing all go through it. finish
 * reaps the child and drains what is left; the destructor kills a child that was never reaped.
 */
#include "program.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

double now_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Drops a '\r' only right before '\n', so that output of both builds compares alike; a lone '\r',
// or one at the very end, stays.
std::string lf_lines(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) r += s[i];
    return r;
}

static bool is_file(const std::string& p) {
    struct stat st{};
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "/x" gives an empty string, so that appending "/tests/" still yields a path from the root.
static std::string dir_of(const std::string& p) {
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

static const char* kWine = "/usr/lib/wine/wine64";

// A test meant for both builds says when it runs one only; where both are
// required (PROCSLICE_BOTH_BUILDS=1, as scripts/test.sh sets) that fails it.
static void note_one_build(const std::string& exe) {
    static bool said = false;
    if (said) return;
    said = true;
    std::printf("only the Linux build runs: no Windows build at \"%s\" (PROCSLICE_WIN_EXE names one)\n", exe.c_str());
    std::fflush(stdout);
    const char* both = getenv("PROCSLICE_BOTH_BUILDS");
    if (both && std::strcmp(both, "1") == 0) {
        std::fprintf(stderr, "both builds are required here (PROCSLICE_BOTH_BUILDS=1)\n");
        std::exit(1);
    }
}

std::vector<Build> procslice_builds() {
    std::vector<Build> builds{{"linux", {std::string(PROCSLICE_BINARY_DIR) + "/procslice"}, false}};
    const char* env = getenv("PROCSLICE_WIN_EXE");
    std::string exe = env && *env ? env : PROCSLICE_WIN_EXE_DEFAULT;
    if (is_file(exe))
        builds.push_back({"windows", {kWine, exe}, true});
    else
        note_one_build(exe);
    return builds;
}

// The last word of the prefix is the program in both builds: {wine64, /b/procslice.exe} becomes
// {wine64, /b/tests/NAME.exe}, with Wine still in front.
Build build_program(const Build& b, const std::string& name) {
    Build r = b;
    // Helpers are built in the tests directory beside the program.
    std::string dir = dir_of(b.prefix.back());
    r.prefix.back() = dir + "/tests/" + name + (b.windows ? ".exe" : "");
    return r;
}

static void apply_env(const Env& env) {
    for (const std::string& e : env) {
        // The first '=' splits, so "A=b=c" sets A to "b=c" and "A=" sets it empty; an entry
        // without '=' removes the variable.
        size_t eq = e.find('=');
        if (eq == std::string::npos) unsetenv(e.c_str());
        else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
}

Process::Process(const Build& b, const std::vector<std::string>& args, const Env& env, Stdout mode) {
    int out[2], err[2];
    keep_writes_ = mode == Stdout::writes;
    // O_DIRECT puts the pipe in packet mode: a read returns one write of the program, where a
    // plain pipe would run writes together. Writes over 4096 bytes arrive in pieces.
    if (pipe2(out, keep_writes_ ? O_DIRECT : 0) != 0 || pipe(err) != 0) return;
    std::vector<std::string> argv = b.prefix;
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]); close(err[0]); close(out[1]); close(err[1]);
        apply_env(env);
        // As from a terminal, whatever the test runner was started by: a shell
        // running it in the background would have these signals ignored.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        execv(cargv[0], cargv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test program.
        _exit(127);
    }
    // Done on both sides of the fork, as either may run first: signal() and the kills address the
    // group -pid_, which must exist by then.
    setpgid(pid_, pid_);
    // With a write end still open in the parent, the reads would never come to end of file.
    close(out[1]);
    close(err[1]);
    out_fd_ = out[0];
    err_fd_ = err[0];
    // pump reads until nothing is left, which on a blocking pipe would hang while the child is
    // silent.
    fcntl(out_fd_, F_SETFL, O_NONBLOCK);
    fcntl(err_fd_, F_SETFL, O_NONBLOCK);
}

Process::~Process() {
    // Once reaped, the pid may be given to another process, so no signal may go to it.
    if (pid_ > 0 && !reaped_) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, &wstatus_, 0);
    }
    if (out_fd_ >= 0) close(out_fd_);
    if (err_fd_ >= 0) close(err_fd_);
}

// False only when both pipes are closed. A timeout gives true as well, so callers need a deadline
// of their own.
bool Process::pump(double timeout_s) {
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    if (out_fd_ < 0 && err_fd_ < 0) return false;
    int n = poll(fds, 2, timeout_s <= 0 ? 0 : int(timeout_s * 1000));
    if (n <= 0) return true;
    int* fd[2] = {&out_fd_, &err_fd_};
    std::string* buf[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
        if (*fd[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char chunk[4096];
        ssize_t got;
        while ((got = read(*fd[i], chunk, sizeof chunk)) > 0) {
            buf[i]->append(chunk, size_t(got));
            if (i == 0 && keep_writes_) writes_.emplace_back(chunk, size_t(got));
        }
        // Only 0 is end of file; -1 usually means the pipe is empty for now, and it stays open.
        if (got == 0) { close(*fd[i]); *fd[i] = -1; }
    }
    return out_fd_ >= 0 || err_fd_ >= 0;
}

// Searches all output since the start, so text that has already been collected matches at once,
// even with a timeout of 0.
bool Process::wait_for(const std::string& needle, bool on_stdout, double timeout_s) {
    double end = now_seconds() + timeout_s;
    for (;;) {
        const std::string& s = on_stdout ? out_ : err_;
        if (lf_lines(s).find(needle) != std::string::npos) return true;
        double left = end - now_seconds();
        if (left <= 0) return false;
        // Gives up before the deadline only when both pipes are closed; that last pump may have
        // brought the needle, hence one more search.
        if (!pump(left < 0.05 ? left : 0.05) && (on_stdout ? out_fd_ : err_fd_) < 0) {
            return lf_lines(on_stdout ? out_ : err_).find(needle) != std::string::npos;
        }
    }
}

bool Process::wait_stdout(const std::string& needle, double t) { return wait_for(needle, true, t); }
bool Process::wait_stderr(const std::string& needle, double t) { return wait_for(needle, false, t); }

std::string Process::out() { pump(0); return lf_lines(out_); }
std::string Process::err() { pump(0); return lf_lines(err_); }
std::vector<std::string> Process::writes() { pump(0); return writes_; }

void Process::signal(int sig) {
    if (pid_ > 0 && !reaped_) kill(-pid_, sig);
}

Result Process::finish(double timeout_s) {
    Result r;
    double end = now_seconds() + timeout_s;
    while (!reaped_) {
        pid_t w = waitpid(pid_, &wstatus_, WNOHANG);
        if (w == pid_) { reaped_ = true; break; }
        if (now_seconds() >= end) {
            r.timed_out = true;
            kill(-pid_, SIGKILL);
            waitpid(pid_, &wstatus_, 0);
            reaped_ = true;
            break;
        }
        // Keeps emptying the pipes while waiting, since a child blocked on a full pipe would never
        // exit.
        pump(0.02);
    }
    // Daemons that Wine starts may inherit the pipes: read what is left until
    // the pipes close or stay quiet for a moment.
    for (size_t before = ~size_t(0); before != out_.size() + err_.size();) {
        before = out_.size() + err_.size();
        if (!pump(0.2)) break;
    }
    if (WIFEXITED(wstatus_)) r.status = WEXITSTATUS(wstatus_);
    if (WIFSIGNALED(wstatus_)) r.signal = WTERMSIG(wstatus_);
    r.out = lf_lines(out_);
    r.err = lf_lines(err_);
    return r;
}

Result run(const Build& b, const std::vector<std::string>& args, const Env& env, double timeout_s) {
    Process p(b, args, env);
    return p.finish(timeout_s);
}

}  // namespace testsupport
