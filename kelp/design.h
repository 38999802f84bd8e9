// The toolkit's two process-wide drawing settings: the shaded "card" design
// record and the render mode. Both are decided before any window exists.
#pragma once

// One colour by value, each component 0..255.
struct Srgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

namespace xf {

// Proportions of the shaded, rounded card design; off until a theme applies it.
struct Design {
    bool enabled = false;
    double radius_large = 1.1;  // corner-radius factor for large boxes
    double radius_small = 0.5;  // corner-radius factor for controls
    double pad_factor = 0.9;    // control padding factor
    int base_size = 16;         // minimum size that radius and padding scale from
    int card_border = 1;        // width of a card's border band
    int shadow_dy = 6;          // downward offset of a card's shadow
    int shadow_blur = 16;       // blur distance of a card's shadow
    double shadow_alpha = 0.45; // shadow opacity
    double lighten = 0.07;      // how far a card's top moves toward white
    double darken = 0.05;       // how far a card's bottom moves toward black
    Srgb backdrop{13, 17, 23};  // painted under a card when nothing better is known
};

Design& design_ref();

// KELP_ROUNDED set to exactly "0" or "off" switches the design off.
bool rounded_env_off();
// The design is enabled and KELP_ROUNDED does not switch it off (read each call).
bool rounded_enabled();

enum RenderMode { kRenderImmediate = 0, kRenderDirty = 1, kRenderRetained = 2 };
// A KELP_RENDER_MODE value (null when unset) as a render mode.
int render_mode_from_env(const char* value);
// The render mode, read from KELP_RENDER_MODE on the first call only.
int& render_mode_state();

}  // namespace xf
