// The top-level window: made at the size the options and the scale ask for,
// with the properties by which the desktop knows it (class, UTF-8 name,
// process, machine, icon, least size), and kept laid out for its size.
#pragma once
#include "kelp/kpx.h"

// The window at its first size, with the background of the theme (white
// without one); g_display is open and the scale set.
Window create_main_window(int screen);

// Names the window for the window manager and the desktop: title, class,
// process and machine, icon and size hints.
void describe_main_window(const char* title);

// A new size places the widgets anew and redraws the window; a burst of size
// changes already queued is followed only to the last.
void follow_window_size(const XConfigureEvent& ev);
