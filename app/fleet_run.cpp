#include "app/fleet_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include "app/actions.h"
#include "app/fleet.h"
#include "app/frame_warning.h"
#include "app/layout.h"
#include "app/percpu.h"
#include "app/percpu_view.h"
#include "app/run_state.h"
#include "app/schedule.h"
#include "app/view.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLongestFetch = 10;  // seconds, whatever the interval
constexpr double kPollSeconds = 0.01;

std::vector<KpUrl> g_urls;
// A Prometheus server instead: its URL and the selector of its machines' CPU time.
bool g_from_prometheus = false;
KpUrl g_server;
std::string g_selector;
std::string g_server_failure;     // why the server's latest round had no answer
std::vector<double> g_newest;     // per machine: the scrape time of its latest reading
std::vector<Machine> g_machines;
// What the log's thread reads: the answering machines' counters, summed.
std::mutex g_log_mu;
CpuCounters g_log_counters{};
bool g_log_valid = false;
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
// The first round of the latest start, and the interval then; read by the
// server's fetcher thread when it is asked for that round.
std::atomic<long> g_first_round{0};
std::atomic<double> g_history_interval{1};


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

size_t machine_named(const std::string& name) {
    for (size_t i = 0; i < g_machines.size(); ++i)
        if (g_machines[i].name == name) return i;
    g_machines.emplace_back();
    g_machines.back().name = name;
    g_newest.push_back(0);
    return g_machines.size() - 1;
}

// The server's answer as one reading per machine: new machines join, those
// it no longer has fail, and those whose data has not moved on are stale.
std::vector<PageReading> server_readings(const PageReading& answer) {
    g_server_failure = answer.ok ? "" : answer.error;
    const std::vector<FleetMember> none;
    const std::vector<FleetMember>& members = answer.ok ? answer.members : none;
    for (const FleetMember& m : members) machine_named(m.instance);
    std::vector<PageReading> readings(g_machines.size());
    for (PageReading& r : readings) r.error = answer.ok ? "no data in Prometheus" : answer.error;
    for (const FleetMember& m : members) {
        size_t i = machine_named(m.instance);
        readings[i].ok = true;
        readings[i].sample = m.sample;
        readings[i].stale = g_machines[i].has_baseline && m.newest <= g_newest[i];
        g_newest[i] = m.newest;
    }
    return readings;
}

std::vector<PageReading> round_readings(PageReading& first) {
    std::vector<PageReading> readings(g_fetchers.size());
    for (size_t i = 0; i < g_fetchers.size(); ++i)
        if (!g_fetchers[i]->take(g_round.number, readings[i])) readings[i].error = "timed out";
    first = readings[0];
    return g_from_prometheus ? server_readings(readings[0]) : readings;
}

// "Prometheus data is 12 s old" when no machine's data has moved on.
std::string staleness_note(const std::vector<PageReading>& readings) {
    bool stale = std::any_of(readings.begin(), readings.end(), [](const PageReading& r) { return r.stale; });
    bool fresh = std::any_of(readings.begin(), readings.end(), [](const PageReading& r) { return r.ok && !r.stale; });
    if (!stale || fresh || g_newest.empty()) return "";
    double newest = *std::max_element(g_newest.begin(), g_newest.end());
    double age = std::difftime(std::time(nullptr), std::time_t(newest));
    return "Prometheus data is " + std::to_string(long(std::max(age, 0.0))) + " s old";
}

// The server's past, one recorded frame per interval, before the first live
// one: each machine's delta against its own reading one step before.
void fill_history(const std::vector<std::vector<FleetMember>>& steps) {
    for (size_t k = 1; k < steps.size(); ++k) {
        CpuCounters sum{};
        bool any = false;
        for (const FleetMember& now : steps[k])
            for (const FleetMember& before : steps[k - 1]) {
                CpuCounters delta{};
                if (now.instance != before.instance || cpu_delta(before.sample.total, now.sample.total, delta)) continue;
                for (int i = 0; i < kCpuCounterCount; ++i) sum[i] += delta[i];
                any = true;
            }
        if (!any) continue;
        double pct[kShareCount];
        char bar[64];
        compute_frame(sum, pct, bar);
        record_frame(pct, bar);
    }
}

bool round_complete() {
    return std::all_of(g_fetchers.begin(), g_fetchers.end(), [](PageFetcher* f) { return f->ready(g_round.number); });
}

// The lines the per-CPU or per-host view takes from a round: the machine's
// CPUs, or one line per machine.
const std::vector<CpuLine>& view_lines(const RoundOutcome& o) { return g_machines.size() == 1 ? o.cpus : o.hosts; }

std::string status_text() {
    if (!g_from_prometheus) return fleet_status(g_machines);
    if (!g_server_failure.empty()) return "watching " + kp_url_host(g_server) + "... " + g_server_failure;
    return g_machines.empty() ? "watching " + kp_url_host(g_server) + "..." : fleet_status(g_machines);
}

void keep_log_counters(const std::vector<PageReading>& readings) {
    CpuCounters sum{};
    bool any = false;
    for (const PageReading& r : readings) {
        if (!r.ok) continue;
        for (int i = 0; i < kCpuCounterCount; ++i) sum[i] += r.sample.total[i];
        any = true;
    }
    std::lock_guard<std::mutex> lock(g_log_mu);
    if (any) std::copy(sum, sum + kCpuCounterCount, g_log_counters);
    g_log_valid = g_log_valid || any;
}

void report_changes(const RoundOutcome& o) {
    for (const std::string& change : o.changes) std::fprintf(stderr, "procslice: %s\n", change.c_str());
    std::fflush(stderr);
}

void record_outcome(const RoundOutcome& o) {
    if (!o.frame) {
        if (g_snap_index == 0) percpu_start(view_lines(o));
        return;
    }
    percpu_record(view_lines(o));
    // A round closes before the next deadline: the schedule's lateness is still this round's.
    g_frame_warning = o.note.empty() ? frame_warning(false, g_sample_schedule.lateness()) : o.note;
    record_live_frame(o.delta);
}

// One fetcher per exporter, or one for the server, whose first round of
// each start also asks for the history the graph holds.
void start_fetchers() {
    for (const KpUrl& url : g_urls)
        g_fetchers.push_back(new PageFetcher(
            [url](KpHttpClient& client, double timeout_s, long) { return read_exporter_page(client, url, timeout_s); }));
    if (!g_from_prometheus) return;
    g_fetchers.push_back(new PageFetcher([](KpHttpClient& client, double timeout_s, long round) {
        bool first = round == g_first_round;
        return read_prometheus(client, g_server, g_selector, timeout_s, g_history_interval, first ? kHistoryLength : 0);
    }));
}

}  // namespace

int fleet_options(const std::vector<std::string>& args) {
    std::string match, error;
    bool matched = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        KpUrl url;
        if (option_value(args, i, "--source", value)) {
            if (value.empty()) return option_error("--source needs a URL (http://HOST:PORT/metrics)");
            if (!kp_parse_url(value, url, error)) return option_error("--source: " + error);
            g_urls.push_back(url);
        } else if (option_value(args, i, "--prometheus", value)) {
            if (value.empty()) return option_error("--prometheus needs a URL (http://HOST:9090)");
            if (!kp_parse_url(value, g_server, error)) return option_error("--prometheus: " + error);
            g_from_prometheus = true;
        } else if (option_value(args, i, "--match", value)) {
            match = value;
            matched = true;
        }
    }
    if (matched && !g_from_prometheus) return option_error("--match needs --prometheus");
    if (g_from_prometheus && !g_urls.empty()) return option_error("--source and --prometheus cannot be combined");
    if (g_from_prometheus && !cpu_selector(match, g_selector, error)) return option_error(error);
    return 0;
}

int fleet_log_counters(std::uint64_t* out) {
    std::lock_guard<std::mutex> lock(g_log_mu);
    std::copy(g_log_counters, g_log_counters + kCpuCounterCount, out);
    return g_log_valid ? 0 : -1;
}

bool fleet_active() { return !g_urls.empty() || g_from_prometheus; }
size_t fleet_size() { return g_from_prometheus ? g_machines.size() : g_urls.size(); }

std::string fleet_host_name(int index) {
    return index >= 0 && size_t(index) < g_machines.size() ? g_machines[size_t(index)].name : "";
}

void fleet_start() {
    if (g_fetchers.empty()) start_fetchers();
    g_machines.clear();
    g_newest.clear();
    for (const KpUrl& url : g_urls) machine_named(kp_url_host(url));
    Clock::time_point now = Clock::now();
    g_sample_schedule.start(now, entry_interval());
    g_live = true;
    g_tracking = true;
    g_first_round = g_next_round;
    g_history_interval = entry_interval();
    open_round(now);
    set_label_text(g_status_label, status_text().c_str());
    if (!g_percpu_view) g_percpu_button->text = percpu_button_text();
}

void fleet_sample() { open_round(Clock::now()); }

double fleet_poll_wait() { return g_round.open ? kPollSeconds : 0; }

bool fleet_poll() {
    if (!g_round.open) return false;
    Clock::time_point now = Clock::now();
    if (now < g_round.closes && !round_complete()) return false;
    g_round.open = false;
    PageReading first;
    std::vector<PageReading> readings = round_readings(first);
    RoundOutcome o = take_round(g_machines, readings, wall_clock());
    keep_log_counters(readings);
    std::string stale = staleness_note(readings);
    if (!stale.empty()) o.note = o.note.empty() ? stale : o.note + "; " + stale;
    report_changes(o);
    if (!g_tracking) return false;  // stopped while the round was out
    if (g_snap_index == 0) fill_history(first.history);
    set_label_text(g_status_label, status_text().c_str());
    if (!g_percpu_view) g_percpu_button->text = percpu_button_text();
    if (!o.frame && !o.note.empty()) {  // no frame to carry the note: it says why alone
        g_frame_warning = o.note;
        set_note_label();
    }
    record_outcome(o);
    return true;
}
