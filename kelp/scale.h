// The scale of everything the toolkit draws on high-density screens: taken
// from KELP_SCALE when set, else from the screen's dots per inch (Xft.dpi in
// the X resources; the Windows layer serves the system DPI there), 96 being
// scale 1. Fonts, paddings, radii, line widths and the default window size
// follow it; at scale 1 nothing changes.
#pragma once
#include <string>
#include <vector>

#include "kelp/kpx.h"

namespace xf {

constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 4.0;

// The scale in force; 1 until kp_init_scale sets it.
double& ui_scale();
// A length in pixels at the scale in force, rounded half away from zero;
// never below 1 for a positive length.
int scaled(int pixels);

// The scale for a KELP_SCALE value (null when unset) and an X resource
// string (null when there is none). A KELP_SCALE that is not a number from
// kMinScale to kMaxScale is ignored with `warning` set; a dots-per-inch value
// outside that range (as scale) gives the nearest scale in it, one that is no
// positive number 1.
double scale_from(const char* env_value, const char* resources, std::string& warning);

// The X font names to try, in order, for `name` at `scale`: the name itself
// at scale 1, or for an XLFD name with a pixel size the same name at the
// scaled size, then from `listed` (what the server lists for the name at
// any size) a scalable font (size 0) at that size, then the size nearest to
// it (bitmap fonts exist only at some; the larger of two as near). So text
// never gets smaller as the scale grows: past the largest size it stays there.
std::vector<std::string> scaled_font_names(const std::string& name, double scale,
                                           const std::vector<std::string>& listed);

}  // namespace xf

// Sets the scale from KELP_SCALE and the display's resources (a warning for
// a bad KELP_SCALE goes to standard error) and scales the design record's
// lengths with it. Called once, after the display is open and the options
// have applied the theme.
void kp_init_scale(Display* display);
