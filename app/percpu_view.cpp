#include "app/percpu_view.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/fleet_run.h"
#include "app/frame_text.h"
#include "app/layout.h"
#include "app/percpu.h"
#include "kelp/colour_math.h"
#include "kelp/scale.h"

bool g_percpu_view = false;

namespace {

// The busiest CPUs get a name and a colour of their own in the legend; the
// others share one muted colour, so that 64 lines stay readable.
// With a theme, its chart palette and muted colour.
constexpr int kNamedCpus = 4;
const Srgb kNamedColours[kNamedCpus] = {{30, 120, 200}, {200, 60, 30}, {60, 160, 60}, {150, 80, 190}};
const Srgb kMutedColour{175, 175, 175};

// A theme's muted colour is its quiet text colour, as bright as the chart
// colours or brighter in some; most of the way toward the plot's
// background it stays quieter than every named line.
constexpr double kMutedTowardBackground = 0.6;

Srgb named_colour(int slot) { return g_theme ? kp_srgb(g_theme->palette[slot]) : kNamedColours[slot]; }
Srgb muted_colour() {
    return g_theme ? xf::mix(kp_srgb(g_theme->muted), kp_srgb(g_theme->bg), kMutedTowardBackground) : kMutedColour;
}

// Busy is User, System and Other (nice, irq, softirq and steal), so that the
// columns add up.
const TListView::TListColumn kPerCpuColumns[] = {
    {"CPU", 70}, {"Busy", 70}, {"User", 70}, {"System", 70}, {"Other", 70}};

// With more than one machine the rows and lines are the machines.
bool per_host() { return fleet_size() > 1; }

// What each view keeps of the table and graph while the other one is shown.
struct ViewState {
    std::vector<TListView::TListColumn> columns;
    int selected = 0, first_visible = 0;
    double view_start = 0, view_count = 0;
};

// Items the graph held when it last showed the per-CPU lines, for the zoom
// to follow on from.
int g_percpu_items_shown = 0;

// The per-CPU view as it first appears: its columns at the scale in force.
ViewState first_percpu_view() {
    ViewState v;
    for (const TListView::TListColumn& c : kPerCpuColumns) v.columns.push_back({c.title, xf::scaled(c.width)});
    if (per_host()) v.columns[0].title = "Host";
    return v;
}

void swap_view_state() {
    static ViewState other = first_percpu_view();
    ViewState shown{g_table->columns, g_table->selected, g_table->first_visible, g_graph->view_start,
                    g_graph->view_count};
    g_table->columns = other.columns;
    g_table->selected = other.selected;
    g_table->first_visible = other.first_visible;
    g_graph->view_start = other.view_start;
    g_graph->view_count = other.view_count;
    other = shown;
}

std::string cpu_name(int id) { return per_host() ? fleet_host_name(id) : "cpu" + std::to_string(id); }

// The busiest few of the present CPUs, busiest first; equal ones in the
// kernel's order.
std::vector<int> busiest_cpus() {
    struct Ranked {
        double busy;
        size_t position;
        int id;
    };
    std::vector<Ranked> all;
    for (size_t k = 0; k < g_cpu_order.size(); ++k) {
        double busy = g_cpu_tracks[g_cpu_order[k]].busy;
        if (std::isfinite(busy)) all.push_back({busy, k, g_cpu_order[k]});
    }
    auto top = all.begin() + long(std::min(all.size(), size_t(kNamedCpus)));
    std::partial_sort(all.begin(), top, all.end(), [](const Ranked& a, const Ranked& b) {
        return a.busy != b.busy ? a.busy > b.busy : a.position < b.position;
    });
    std::vector<int> ids;
    for (auto it = all.begin(); it != top; ++it) ids.push_back(it->id);
    return ids;
}

// The shares of a machine that gave no reading: none.
const CpuTrack kNoReading = [] {
    CpuTrack t;
    t.busy = t.user = t.system = t.other = std::numeric_limits<double>::quiet_NaN();
    return t;
}();

// Series are rewritten in place: their buffers are kept from frame to frame.
XGraph::Series& next_series(size_t& used) {
    if (g_graph->series.size() <= used) g_graph->series.emplace_back();
    return g_graph->series[used++];
}

void put_series(size_t& used, std::string name, Srgb colour, const std::vector<double>& values, bool named) {
    XGraph::Series& s = next_series(used);
    s.name = std::move(name);
    s.color = colour;
    s.kind = 0;
    s.values.assign(values.begin(), values.end());
    s.in_legend = named;
    s.line_width = named ? 2 : 0;  // thin lines for the many, cheap to draw
}

}  // namespace

const char* percpu_button_text() { return per_host() ? "Per host" : "Per CPU"; }

void switch_percpu_view() {
    g_percpu_view = !g_percpu_view;
    g_percpu_button->text = g_percpu_view ? "Split" : percpu_button_text();
    swap_view_state();
}

// Rows are rewritten in place, as the series are. Per host, every machine
// has its row in the order given, one without a reading this frame (a
// failing one) with "--", so that it shows as there but not answering.
void fill_percpu_table() {
    size_t count = per_host() ? fleet_size() : g_cpu_order.size();
    g_table->rows.resize(count);
    for (size_t r = 0; r < count; ++r) {
        int id = per_host() ? int(r) : g_cpu_order[r];
        auto track = g_cpu_tracks.find(id);
        const CpuTrack& t = track != g_cpu_tracks.end() && track->second.present ? track->second : kNoReading;
        std::vector<std::string>& row = g_table->rows[r];
        row.resize(5);
        row[0] = cpu_name(id);
        row[1] = share_text(t.busy);
        row[2] = share_text(t.user);
        row[3] = share_text(t.system);
        row[4] = share_text(t.other);
    }
    int last = std::max(int(g_table->rows.size()) - 1, 0);
    g_table->selected = std::min(g_table->selected, last);
    int last_top = std::max(int(g_table->rows.size()) - g_table->visible_rows(), 0);
    g_table->first_visible = std::min(g_table->first_visible, last_top);
}

namespace {

int first_free_colour(const std::map<int, int>& slots) {
    std::vector<bool> taken(kNamedCpus, false);
    for (const auto& entry : slots) taken[size_t(entry.second)] = true;
    return int(std::find(taken.begin(), taken.end(), false) - taken.begin());
}

// CPUs that left the named keep no colour; those that joined take the first
// colours free, the busiest first.
void keep_colours(const std::vector<int>& ranked) {
    std::map<int, int>& slots = g_cpu_colour_slots;
    for (auto it = slots.begin(); it != slots.end();)
        it = std::find(ranked.begin(), ranked.end(), it->first) == ranked.end() ? slots.erase(it) : std::next(it);
    for (int id : ranked)
        if (!slots.count(id)) slots[id] = first_free_colour(slots);
}

}  // namespace

// Lines of unnamed CPUs first, so that the named ones are drawn over them;
// the legend names the busiest first.
void fill_percpu_graph() {
    std::vector<int> ranked = busiest_cpus();
    keep_colours(ranked);
    size_t named = ranked.size();
    auto is_named = [&](int id) { return std::find(ranked.begin(), ranked.end(), id) != ranked.end(); };
    size_t used = 0;
    for (const auto& [id, t] : g_cpu_tracks)
        if (!is_named(id)) put_series(used, cpu_name(id), muted_colour(), t.busy_hist, false);
    for (size_t k = 0; k < named; ++k)
        put_series(used, cpu_name(ranked[k]) + " busy %", named_colour(g_cpu_colour_slots[ranked[k]]),
                   g_cpu_tracks[ranked[k]].busy_hist, true);
    size_t others = g_cpu_order.size() - std::min(g_cpu_order.size(), named);
    if (others > 0) {
        const char* what = per_host() ? (others == 1 ? " more host" : " more hosts") : (others == 1 ? " more CPU" : " more CPUs");
        put_series(used, std::to_string(others) + what, muted_colour(), {}, true);
    }
    g_graph->series.resize(used);
    g_graph->follow_new_data(g_percpu_items_shown);
    g_percpu_items_shown = g_graph->item_count();
}
