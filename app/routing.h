// Hands the input events to the widgets' handlers. Each step says whether
// the window needs redrawing (a widget took the event, or the focus moved);
// a taken event is followed by draw_all.
//
// Focus has one owner: a press on a widget that takes focus (a button, the
// entry, the list, the graph) gives it that widget and takes it from the one
// before, a press on no widget clears it, Tab and Shift+Tab move it round
// the entry and the buttons, and Escape in the entry gives it up. Keys go
// to the focused widget only.
#pragma once
#include "kelp/kpx.h"

bool route_button_press(const XButtonEvent& ev);
bool route_button_release(const XButtonEvent& ev);
bool route_motion(const XMotionEvent& ev);
// The pointer left the window: the graph's crosshair goes.
bool route_leave();
bool route_key(XKeyEvent& ev);
// A key press after XLookupString: its keysym and the text it produced.
bool route_keysym(KeySym keysym, const char* text);

// Any event: the matching step above, false for every other type.
bool route_input(XEvent& ev);
