#include "kelp/common.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kelp/console.h"
#include "kelp/csv_logger.h"
#include "kelp/options.h"
#include "kelp/png.h"
#include "kelp/quote.h"
#include "kelp/wakeup.h"

namespace {

using Clock = std::chrono::steady_clock;

const double kSettleSeconds = 2.0;  // before the screenshot

// Set by the signal handlers, tested by the background thread.
std::atomic<int> g_kp_stop{0};

// The screenshot's way: taken by the background thread, or given up when the
// application ends first (the window was closed). Whichever comes first wins.
enum ShotState { kShotPending, kShotTaking, kShotAbandoned };
std::atomic<int> g_shot_state{kShotPending};
// Set once the application has ended (its exit handlers run): a capture
// that fails then failed because the window was closed under it.
std::atomic<bool> g_app_ended{false};
constexpr int kEndWaitMs = 2000;  // for the end of a window that went away during the capture
static_assert(std::atomic<int>::is_always_lock_free, "the handlers need a lock-free flag");

// SIGINT and SIGTERM alike: no locking, no allocation, no output.
extern "C" void on_stop_signal(int) {
    g_kp_stop.store(1);
    kp_wakeup_signal();
}

void open_log_or_exit(const KpLogRow& row) {
    std::string err;
    if (!g_logger.open(g_opts.log_path, row.app, row.columns, err)) {
        std::fprintf(stderr, "error: %s\n", kp_quoted(err).c_str());
        std::exit(2);
    }
    std::atexit(kp_close_logger);
}

// After the logger is closed, a sample finds no stream and writes nothing.
void write_sample(const KpLogRow& row) {
    std::lock_guard<std::mutex> lock(g_log_mu);
    g_logger.log(row.values(), "sample");
}

double elapsed_since(Clock::time_point t0) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    return double(ms) / 1000.0;
}

// Ends early when the wake-up channel turns readable (a signal arrived).
void wait_or_wake(double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    if (!kp_wakeup_exists()) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    double remaining = std::chrono::duration<double>(deadline - Clock::now()).count();
    if (remaining > 0) kp_wakeup_wait(kp_wait_timeout_ms(remaining));
}

[[noreturn]] void end_process(int status) {
    kp_close_logger();
    std::fflush(stderr);
    kp_exit_now(status);
}

// Another thread is ending the process.
[[noreturn]] void wait_for_the_end() {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

[[noreturn]] void say_closed_first() {
    std::fprintf(stderr, "error: no screenshot written to %s: the window was closed first\n",
                 kp_quoted(g_opts.screenshot_path).c_str());
    end_process(1);
}

// An exit handler: the application ended before the screenshot was taken.
void screenshot_not_taken() {
    g_app_ended = true;
    int expected = kShotPending;
    if (g_shot_state.compare_exchange_strong(expected, kShotAbandoned)) say_closed_first();
    wait_for_the_end();  // the background thread ends the process once it is written
}

// Whether the application ends, within a little while: the window that a
// capture failed on was closed (the Windows layer's window goes as the
// capture reads it, where X keeps it until the capture is done).
bool app_ends_soon() {
    for (int waited = 0; !g_app_ended && waited < kEndWaitMs; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return g_app_ended;
}

[[noreturn]] void take_screenshot(Display* display, Window window) {
    int expected = kShotPending;
    if (!g_shot_state.compare_exchange_strong(expected, kShotTaking)) wait_for_the_end();
    std::string err;
    XLockDisplay(display);
    bool ok = kp_screenshot_window(display, window, 0, 0, g_opts.screenshot_path, err);
    XUnlockDisplay(display);
    if (!ok) {
        if (app_ends_soon()) say_closed_first();
        std::fprintf(stderr, "error: %s\n", kp_quoted(err).c_str());
        end_process(1);
    }
    if (g_opts.verbosity >= 0)
        std::fprintf(stderr, "screenshot written to %s\n", kp_quoted(g_opts.screenshot_path).c_str());
    end_process(0);
}

}  // namespace

double kp_next_sample_time(double next, double elapsed, double interval) {
    next += interval;
    return elapsed >= next ? elapsed + interval : next;
}

double kp_wait_seconds(bool screenshot, bool logging, double next_sample, double elapsed) {
    if (screenshot && logging) return std::min(kSettleSeconds, next_sample) - elapsed;
    if (screenshot) return kSettleSeconds - elapsed;
    return next_sample - elapsed;
}

int kp_wait_timeout_ms(double remaining) {
    if (remaining > INT_MAX / 1000) return INT_MAX;
    return int(remaining * 1000.0) + 1;
}

void kp_start_common(Display* display, Window window, const KpLogRow& log_row) {
    if (g_opts.screenshot_path.empty() && g_opts.log_path.empty()) return;
    kp_wakeup_open();  // without it the thread notices a signal only when its wait ends
    // Before the log exists: a signal from now on ends it with its shutdown row.
    std::signal(SIGTERM, on_stop_signal);
    std::signal(SIGINT, on_stop_signal);
    kp_route_console_stop(on_stop_signal);
    if (!g_opts.log_path.empty()) open_log_or_exit(log_row);
    if (!g_opts.screenshot_path.empty()) std::atexit(screenshot_not_taken);
    std::thread(kp_common_thread, display, window, &log_row).detach();
}

void kp_common_thread(Display* display, Window window, const KpLogRow* log_row) {
    const Clock::time_point t0 = Clock::now();
    const bool logging = !g_opts.log_path.empty();
    const bool screenshot = !g_opts.screenshot_path.empty();
    double next_sample = 0;
    if (logging) {
        write_sample(*log_row);
        next_sample = g_opts.interval;
    }
    for (;;) {
        if (g_kp_stop.load()) end_process(0);
        double elapsed = elapsed_since(t0);
        if (screenshot && elapsed >= kSettleSeconds) break;
        if (logging && elapsed >= next_sample) {
            write_sample(*log_row);
            next_sample = kp_next_sample_time(next_sample, elapsed, g_opts.interval);
        }
        double wait = kp_wait_seconds(screenshot, logging, next_sample, elapsed);
        if (wait > 0) wait_or_wake(wait);
    }
    take_screenshot(display, window);
}
