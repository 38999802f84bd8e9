/*
 * Has the main window select all pointer motion, which leaves nothing to place or translate here.
 */
#include "app/pointer_watch.h"

long main_window_pointer_mask() { return PointerMotionMask | LeaveWindowMask; }

void place_pointer_watch() {}

void take_pointer_watch_event(XEvent&) {}
