// The per-CPU view: the same table and graph show one row and one line per
// CPU instead of the split of the aggregate. The fifth button switches.
#pragma once

extern bool g_percpu_view;  // the window shows the per-CPU view

// The fifth button's text while the split is shown: "Per host" with more
// than one machine, else "Per CPU".
const char* percpu_button_text();

// To the other view and back, each view's columns, selection, scroll and
// zoom kept as they were; the caller then refreshes the view.
void switch_percpu_view();

// Rows and graph lines of the per-CPU view from the per-CPU run state.
void fill_percpu_table();
void fill_percpu_graph();
