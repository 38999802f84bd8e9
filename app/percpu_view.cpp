#include "app/percpu_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/percpu.h"
#include "app/view.h"

bool g_percpu_view = false;

namespace {

// The busiest CPUs get a name and a colour of their own in the legend; the
// others share one muted colour, so that 64 lines stay readable.
// With a theme, its chart palette and muted colour.
constexpr int kNamedCpus = 4;
const Srgb kNamedColours[kNamedCpus] = {{30, 120, 200}, {200, 60, 30}, {60, 160, 60}, {150, 80, 190}};
const Srgb kMutedColour{175, 175, 175};

Srgb rgb(const KpColor& c) { return Srgb{c.r, c.g, c.b}; }
Srgb named_colour(size_t rank) { return g_theme ? rgb(g_theme->palette[rank]) : kNamedColours[rank]; }
Srgb muted_colour() { return g_theme ? rgb(g_theme->muted) : kMutedColour; }

const TListView::TListColumn kPerCpuColumns[] = {{"CPU", 90}, {"Busy", 90}, {"User", 90}, {"System", 80}};

// What each view keeps of the table and graph while the other one is shown.
struct ViewState {
    std::vector<TListView::TListColumn> columns;
    int selected = 0, first_visible = 0;
    double view_start = 0, view_count = 0;
};
ViewState g_other_view{{std::begin(kPerCpuColumns), std::end(kPerCpuColumns)}};

// Items the graph held when it last showed the per-CPU lines, for the zoom
// to follow on from.
int g_percpu_items_shown = 0;

void swap_view_state() {
    ViewState shown{g_table->columns, g_table->selected, g_table->first_visible, g_graph->view_start,
                    g_graph->view_count};
    g_table->columns = g_other_view.columns;
    g_table->selected = g_other_view.selected;
    g_table->first_visible = g_other_view.first_visible;
    g_graph->view_start = g_other_view.view_start;
    g_graph->view_count = g_other_view.view_count;
    g_other_view = shown;
}

std::string share_text(double v) {
    if (!std::isfinite(v)) return "--";  // no frame yet since the CPU came back
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", v);
    return text;
}

std::string cpu_name(int id) { return "cpu" + std::to_string(id); }

// The present CPUs, busiest first; equal ones keep the kernel's order.
std::vector<int> by_busy_share() {
    std::vector<int> ids;
    for (int id : g_cpu_order)
        if (std::isfinite(g_cpu_tracks[id].busy)) ids.push_back(id);
    std::stable_sort(ids.begin(), ids.end(),
                     [](int a, int b) { return g_cpu_tracks[a].busy > g_cpu_tracks[b].busy; });
    return ids;
}

void add_series(const std::string& name, Srgb colour, const std::vector<double>& values, bool in_legend) {
    g_graph->add_line_series(name, colour, values);
    g_graph->series.back().in_legend = in_legend;
}

}  // namespace

void do_switch_view() {
    g_percpu_view = !g_percpu_view;
    g_percpu_button->text = g_percpu_view ? "Split" : "Per CPU";
    swap_view_state();
    refresh_view();
    draw_all();
}

void fill_percpu_table() {
    g_table->rows.clear();
    for (int id : g_cpu_order) {
        const CpuTrack& t = g_cpu_tracks[id];
        g_table->rows.push_back({cpu_name(id), share_text(t.busy), share_text(t.user), share_text(t.system)});
    }
    int last = std::max(int(g_table->rows.size()) - 1, 0);
    g_table->selected = std::min(g_table->selected, last);
    g_table->first_visible = std::min(g_table->first_visible, std::max(int(g_table->rows.size()) - g_table->visible_rows(), 0));
}

// Lines of unnamed CPUs first, so that the named ones are drawn over them.
void fill_percpu_graph() {
    std::vector<int> ranked = by_busy_share();
    size_t named = std::min(ranked.size(), size_t(kNamedCpus));
    g_graph->series.clear();
    for (const auto& [id, t] : g_cpu_tracks)
        if (std::find(ranked.begin(), ranked.begin() + long(named), id) == ranked.begin() + long(named))
            add_series(cpu_name(id), muted_colour(), t.busy_hist, false);
    for (size_t k = 0; k < named; ++k)
        add_series(cpu_name(ranked[k]) + " busy %", named_colour(k), g_cpu_tracks[ranked[k]].busy_hist, true);
    size_t others = g_cpu_order.size() - std::min(g_cpu_order.size(), named);
    if (others > 0) add_series(std::to_string(others) + " more CPUs", muted_colour(), {}, true);
    g_graph->follow_new_data(g_percpu_items_shown);
    g_percpu_items_shown = g_graph->item_count();
}
