// Where the program follows the pointer: only over the graph, whose
// crosshair and tooltip follow it, and in drags. Elsewhere a moving pointer
// does not wake the program. The window layer on Windows has no child
// windows, so there the main window takes every motion, as before.
#pragma once
#include "kelp/kpx.h"

// The pointer events the main window selects.
long main_window_pointer_mask();
// Places the watch over the graph's box as the layout put it; made at the
// first call.
void place_pointer_watch();
// The watch's motion and crossings as the main window's: motion and entering
// become motion at the same place in the main window, leaving a LeaveNotify of
// it. Other events stay as they are.
void take_pointer_watch_event(XEvent& ev);
