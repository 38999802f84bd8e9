// The one-line text field: caret, selection, horizontal scrolling, a
// placeholder, input filters, a password mode and two callbacks. Text is
// bytes; positions are byte indices into `text`.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "kelp/theme_color.h"
#include "kelp/widget.h"

class GtkEntry : public KpWidget {
public:
    std::string placeholder = "Type here...";
    int cursor = 0;
    int anchor = 0;      // other end of the selection; == cursor when nothing is selected
    int scroll = 0;      // pixels, never negative
    int max_length = 0;  // bytes; 0 or less: unlimited
    bool editable = true;
    bool password = false;
    bool reveal = false;
    int align = 0;      // 0 left, 1 centre, larger right
    int case_mode = 0;  // 0 unchanged, 1 upper, 2 lower
    bool digits_only = false;
    bool hide_selection = false;
    bool select_on_click = false;
    bool dragging = false;
    Srgb base_rgb;
    Srgb disabled_bg_rgb;
    Srgb focus_rgb;
    Srgb select_rgb;
    Srgb placeholder_rgb;
    Srgb disabled_rgb;
    Srgb caret_rgb;
    std::function<void()> on_change;
    std::function<void()> on_activate;

    GtkEntry(Display* display, int screen, Window window, GC gc, SStyle_Manager* styles, int x,
             int y, int w, int h);

    // The x of position i from the start of the text; measured once per
    // change of the text or the font, not per call.
    int char_x(int i);
    void set_text(std::string value);
    void delete_selection();
    void ensure_cursor_visible();
    void draw();
    // What draw() depends on, into `keys` (kelp/damage.h).
    void draw_keys(DrawKeys& keys) const;

    // `time` is the event's (X server milliseconds): a press within
    // kDoubleClickMs of the one before selects the whole text (a double or
    // triple click). 0: not known, never a double click.
    bool on_button_press(int x, int y, unsigned button, Time time = 0);
    void on_motion(int x);
    bool on_button_release(unsigned button);
    // Ctrl+A (the key a with the text "\x01") selects the whole text.
    bool on_key(KeySym keysym, const std::string& key_text);
    void select_all();

    static constexpr unsigned long kDoubleClickMs = 400;

    int inset() const;
    int origin_x();
    int nearest_position(int pointer_x);

private:
    bool accept_byte(char& c) const;
    bool has_selection() const { return cursor != anchor; }
    int length() const { return int(text.size()); }
    bool key_backspace();
    bool key_delete();
    bool key_type(const std::string& key_text);
    void draw_box(const SStyle& s);
    void draw_text_bytes(const SStyle& s, int ox, int baseline, const std::vector<int>& xs);
    unsigned long pixel(Srgb c) const;
    bool is_double_click(int x, int y, unsigned button, Time time);
    const std::vector<int>& positions();
    int byte_width(XFontStruct* font, unsigned char c);

    // What positions() measured last: the text, its font and the x of
    // every position; and the width of each byte in that font (-1: not yet).
    std::string measured_;
    XFontStruct* measured_font_ = nullptr;
    std::vector<int> xs_ = {0};
    std::array<int, 256> byte_widths_;
    Time last_press_time_ = 0;
    int last_press_x_ = 0, last_press_y_ = 0;
};
