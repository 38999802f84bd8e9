// Hands the four input event types to the widgets' handlers. Each step says
// whether a widget took the event; a taken event is followed by draw_all.
#pragma once
#include "kelp/kpx.h"

bool route_button_press(const XButtonEvent& ev);
bool route_button_release(const XButtonEvent& ev);
bool route_motion(const XMotionEvent& ev);
bool route_key(XKeyEvent& ev);
// A key press after XLookupString: its keysym and the text it produced.
bool route_keysym(KeySym keysym, const char* text);

// Any event: the matching step above, false for every other type.
bool route_input(XEvent& ev);
