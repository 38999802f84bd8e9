// The one window-system header of kelp/ and app/: our Xlib subset over Win32
// on Windows, the real libX11 elsewhere, where the KPX functions stand in for
// Xlib's screen macros so that both builds call the same names.
#pragma once

#ifdef _WIN32
#include "x11_win32.h"
#else
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

inline int KPXDefaultScreen(Display* d) { return DefaultScreen(d); }
inline Window KPXRootWindow(Display* d, int s) { return RootWindow(d, s); }
inline unsigned long KPXBlackPixel(Display* d, int s) { return BlackPixel(d, s); }
inline unsigned long KPXWhitePixel(Display* d, int s) { return WhitePixel(d, s); }
inline int KPXDefaultDepth(Display* d, int s) { return DefaultDepth(d, s); }
inline Visual* KPXDefaultVisual(Display* d, int s) { return DefaultVisual(d, s); }
inline GC KPXDefaultGC(Display* d, int s) { return d ? DefaultGC(d, s) : nullptr; }
inline Colormap KPXDefaultColormap(Display* d, int s) { return DefaultColormap(d, s); }
inline int KPXDisplayWidth(Display* d, int s) { return DisplayWidth(d, s); }
inline int KPXDisplayHeight(Display* d, int s) { return DisplayHeight(d, s); }
#endif
