#include "app/fleet_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/actions.h"
#include "app/fleet.h"
#include "app/frame_warning.h"
#include "app/layout.h"
#include "app/percpu.h"
#include "app/percpu_view.h"
#include "app/run_state.h"
#include "app/schedule.h"
#include "app/view.h"
#include "kelp/options.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLongestFetch = 10;  // seconds, whatever the interval
constexpr double kPollSeconds = 0.01;

std::vector<KpUrl> g_urls;
std::vector<Machine> g_machines;
// Never destroyed: a fetch under way at exit would hold the exit up to its time-out.
std::vector<PageFetcher*> g_fetchers;

// The round being fetched: its number, when it began and when its time is up.
struct Round {
    long number = -1;
    bool open = false;
    Clock::time_point started, closes;
};
Round g_round;
long g_next_round = 0;
double g_round_at = 0;  // when the previous closed round began, monotonic seconds

double seconds_of(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

std::string wall_clock() {
    std::time_t t = std::time(nullptr);
    char text[16] = "";
    if (std::tm* tm = std::localtime(&t)) std::strftime(text, sizeof text, "%H:%M:%S", tm);
    return text;
}

int option_error(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    std::fflush(stderr);
    return 2;
}

// The value of "--name=value" or "--name value"; false when there is none.
bool option_value(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string& value) {
    const std::string& arg = args[i];
    if (arg.compare(0, name.size() + 1, name + "=") == 0) return value = arg.substr(name.size() + 1), true;
    if (arg != name) return false;
    if (i + 1 >= args.size() || args[i + 1].compare(0, 2, "--") == 0) return value.clear(), true;
    value = args[++i];
    return true;
}

// Each round gets half an interval (up to 5 s), so that a machine that
// answers late holds the others' frames back by no more than that.
void open_round(Clock::time_point now) {
    double interval = entry_interval();
    double fetch_s = std::min(interval, kLongestFetch);
    g_round = Round{g_next_round++, true, now, now + std::chrono::microseconds((long long)(fetch_s * 5e5))};
    for (PageFetcher* f : g_fetchers) f->request(g_round.number, fetch_s);
}

std::vector<PageReading> round_readings() {
    std::vector<PageReading> readings(g_fetchers.size());
    for (size_t i = 0; i < g_fetchers.size(); ++i)
        if (!g_fetchers[i]->take(g_round.number, readings[i])) readings[i].error = "timed out";
    return readings;
}

bool round_complete() {
    return std::all_of(g_fetchers.begin(), g_fetchers.end(), [](PageFetcher* f) { return f->ready(g_round.number); });
}

// The lines the per-CPU or per-host view takes from a round: the machine's
// CPUs, or one line per machine.
const std::vector<CpuLine>& view_lines(const RoundOutcome& o) { return g_machines.size() == 1 ? o.cpus : o.hosts; }

void report_changes(const RoundOutcome& o) {
    for (const std::string& change : o.changes) std::fprintf(stderr, "procslice: %s\n", change.c_str());
    std::fflush(stderr);
}

void record_outcome(const RoundOutcome& o, double at) {
    if (!o.frame) {
        if (g_snap_index == 0) percpu_start(view_lines(o));
        return;
    }
    percpu_record(view_lines(o));
    double late = sample_lateness(at - g_round_at, entry_interval());
    g_frame_warning = o.note.empty() ? frame_warning(false, late) : o.note;
    record_live_frame(o.delta);
}

}  // namespace

int fleet_options(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (!option_value(args, i, "--source", value)) continue;
        if (value.empty()) return option_error("--source needs a URL (http://HOST:PORT/metrics)");
        KpUrl url;
        std::string error;
        if (!kp_parse_url(value, url, error)) return option_error("--source: " + error);
        g_urls.push_back(url);
    }
    return 0;
}

bool fleet_active() { return !g_urls.empty(); }
size_t fleet_size() { return g_urls.size(); }

std::string fleet_host_name(int index) {
    return index >= 0 && size_t(index) < g_urls.size() ? kp_url_host(g_urls[size_t(index)]) : "";
}

void fleet_start() {
    if (g_fetchers.empty())
        for (const KpUrl& url : g_urls) g_fetchers.push_back(new PageFetcher(url));
    g_machines.clear();
    for (const KpUrl& url : g_urls) {
        g_machines.emplace_back();
        g_machines.back().name = kp_url_host(url);
    }
    Clock::time_point now = Clock::now();
    g_sample_schedule.start(now);
    g_live = true;
    g_tracking = true;
    g_round_at = seconds_of(now);
    open_round(now);
    set_label_text(g_status_label, fleet_status(g_machines).c_str());
    if (!g_percpu_view) g_percpu_button->text = percpu_button_text();
}

void fleet_sample() { open_round(Clock::now()); }

double fleet_poll_wait() { return g_round.open ? kPollSeconds : 0; }

bool fleet_poll() {
    if (!g_round.open) return false;
    Clock::time_point now = Clock::now();
    if (now < g_round.closes && !round_complete()) return false;
    g_round.open = false;
    RoundOutcome o = take_round(g_machines, round_readings(), wall_clock());
    report_changes(o);
    if (!g_tracking) return false;  // stopped while the round was out
    set_label_text(g_status_label, fleet_status(g_machines).c_str());
    double at = seconds_of(g_round.started);
    if (!o.frame && !o.note.empty()) {  // no frame to carry the note: it says why alone
        g_frame_warning = o.note;
        set_note_label();
    }
    record_outcome(o, at);
    if (o.frame) g_round_at = at;
    return true;
}
