// Carries the run state into the widgets and paints the window. The update
// operations change widget contents only; draw_all is always called last.
#pragma once
#include <string>

#include "kelp/kpx.h"
#include "kelp/label.h"
#include "kelp/paint.h"

// Replaces a label's text (in the room its string already has) and drops
// any selection highlight.
void set_label_text(GtkLabel* label, const char* text);

void set_bar_label();
void set_note_label();
// Rebuilds the list rows, graph series and labels and the summary from the
// run state; the list selection and the graph's zoom and pan stay.
void refresh_view();
// The list selection and the graph's zoom and pan as at start-up (Refresh).
void reset_view();

// Draws what changed since the last drawing and shows it (app/paint.cpp).
void draw_all();
// Draws the whole window again and shows it.
void redraw_all();
// Expose: repaints from the retained scene where it can, else draws all.
void repaint_exposed(const XExposeEvent& ev);
// The window's background: the theme's, else white.
unsigned long window_background_pixel();
