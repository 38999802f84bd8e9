#include "app/view.h"

#include <iterator>
#include <string>
#include <vector>

#include "app/frame_text.h"
#include "app/layout.h"
#include "app/percpu_view.h"
#include "app/run_state.h"
#include "app/sampling.h"
#include "app/schedule.h"
#include "kelp/decimal.h"

void set_label_text(GtkLabel* label, const char* text) {
    label->text = text;
    label->sel_start = -1;
    label->sel_end = -1;
}

void set_bar_label() { set_label_text(g_bar_label, g_bar); }

namespace {

// A frame that cannot be trusted says so in the theme's warning colour.
Srgb warning_rgb() { return g_theme ? kp_srgb(g_theme->yellow) : Srgb{176, 96, 0}; }

}  // namespace

void set_note_label() {
    std::string note = g_frame_warning.empty() ? steal_note(g_pct) : g_frame_warning;
    set_label_text(g_note_label, note.c_str());
    g_note_label->text_rgb.reset();
    if (!g_frame_warning.empty()) g_note_label->text_rgb = warning_rgb();
}

namespace {

// The rows are rewritten in place, the selection and scrolling kept.
void fill_table() {
    g_table->rows.resize(kShareCount);
    for (int i = 0; i < kShareCount; ++i) {
        std::vector<std::string>& row = g_table->rows[size_t(i)];
        row.resize(2);
        row[0] = SEGNM[i];
        row[1] = share_text(g_pct[i]);
    }
}

struct SeriesRow {
    const char* name;
    Srgb colour;
    const std::vector<double>* values;
};

// Frames the graph held when it last showed this history: the user's zoom
// and pan follow on from there (the per-CPU view may have been shown since).
int g_split_items_shown = 0;

// A line series as add_line_series makes it, in the room of `s`.
void put_line_series(XGraph::Series& s, const SeriesRow& row) {
    static const XGraph::Series fresh;
    s.name = row.name;
    s.color = row.colour;
    s.kind = fresh.kind;
    s.in_legend = fresh.in_legend;
    s.line_width = fresh.line_width;
    s.values.assign(row.values->begin(), row.values->end());
    s.bars.clear();
    s.up_color = fresh.up_color;
    s.down_color = fresh.down_color;
}

// The series are rewritten in place; the user's zoom and pan follow the new
// data.
void fill_graph() {
    const SeriesRow rows[] = {
        {"user %", {30, 120, 200}, &g_user_hist},
        {"system %", {200, 60, 30}, &g_sys_hist},
        {"idle %", {60, 160, 60}, &g_idle_hist},
    };
    g_graph->auto_y = false;
    g_graph->y_min = 0;
    g_graph->y_max = 100;
    g_graph->series.resize(std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) put_line_series(g_graph->series[i], rows[i]);
    g_graph->follow_new_data(g_split_items_shown);
    g_split_items_shown = g_graph->item_count();
}

// Every tenth entry, counted from the oldest kept one, is labelled with its
// time: the intervals of the entries up to it, each at the interval in force
// when it came, so that a change of interval leaves older labels as they
// were; the others stay empty.
// The labels are rewritten in place: their strings keep their room.
void fill_time_labels() {
    std::vector<std::string>& labels = g_graph->x_labels;
    labels.resize(g_user_hist.size());
    double time = 0;
    for (size_t k = 1; k <= labels.size(); ++k) {
        time += k - 1 < g_interval_hist.size() ? g_interval_hist[k - 1] : 0.0;
        char text[32] = "";
        if (k % 10 == 0) KpText(text, sizeof text).fixed(time, 0).str("s");
        labels[k - 1] = text;
    }
}

void fill_summary() {
    std::string text = "(no frames yet)";
    if (g_snap_index != 0)
        text = std::string(g_live ? "live" : "example") + ": " + latest_shares_text(g_snap_index, g_pct);
    set_label_text(g_summary_label, text.c_str());
}

}  // namespace

void reset_view() {
    g_table->selected = 0;
    g_table->first_visible = 0;
    g_graph->view_start = 0;
    g_graph->view_count = 0;
}

void refresh_view() {
    if (g_percpu_view) {
        fill_percpu_table();
        fill_percpu_graph();
    } else {
        fill_table();
        fill_graph();
    }
    fill_time_labels();
    fill_summary();
}
