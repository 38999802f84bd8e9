// The text lines of the plain window at a scale, read back from its pixels:
// whether each shows, how tall the title's ink is, and whether the
// "Interval(s):" label ends before the entry. The window is at its design
// size, so every part is at its design place times the scale.
#pragma once
#include "app_harness.h"

#include <cmath>

namespace apptest {

struct TextLines {
    int title_rows = 0;  // rows of ink in the title
    bool status = false, bar = false, summary = false;
    int label_gap = -1;  // columns from the label's last ink to the entry's outline; -1: no ink
};

inline int at(double scale, int design) { return int(std::lround(design * scale)); }

// Rows of the box with any pixel unlike its top-left one, the background.
inline int ink_rows(App& app, double scale, const Rect& r) {
    std::vector<uint32_t> px =
        app.screen().pixels(app.window(), at(scale, r.x), at(scale, r.y), at(scale, r.w), at(scale, r.h));
    int w = at(scale, r.w), rows = 0;
    for (size_t y = 0; y * size_t(w) < px.size(); ++y) {
        bool ink = false;
        for (int x = 0; x < w; ++x) ink = ink || px[y * size_t(w) + size_t(x)] != px[0];
        rows += ink;
    }
    return rows;
}

// Along the control row's middle, from the label's left: the label's ink,
// then the entry's outline.
inline int label_gap(App& app, double scale) {
    const uint32_t outline = 0x3C3C3C;
    int y = at(scale, kIntervalLabel.y), h = at(scale, kIntervalLabel.h), x0 = at(scale, kIntervalLabel.x);
    int width = at(scale, kPerCpu.x) - x0;
    std::vector<uint32_t> px = app.screen().pixels(app.window(), x0, y, width, h);
    uint32_t background = px[0];
    int last_ink = -1;
    for (int x = 0; x < width; ++x) {
        bool edge = false, ink = false;
        for (int row = 0; row < h; ++row) {
            uint32_t p = px[size_t(row) * size_t(width) + size_t(x)];
            edge = edge || p == outline;
            ink = ink || p != background;
        }
        if (edge) return last_ink < 0 ? -1 : x - last_ink;
        if (ink) last_ink = x;
    }
    return -1;
}

// Starts the plain window at `scale`, waits for a frame, stops it for the
// summary line, and reads the lines.
inline TextLines read_text_lines(const Build& b, double scale) {
    char value[16];
    std::snprintf(value, sizeof value, "%g", scale);
    App app(b, {}, {std::string("KELP_SCALE=") + value});
    TextLines t;
    if (!app.window() || !app.wait_frames(1, 10)) return t;
    const Rect title{20, 12, 920, 26}, bar{20, 68, 920, 26}, summary{20, 600, 920, 28};
    pause_s(0.3);
    t.title_rows = ink_rows(app, scale, title);
    t.status = ink_rows(app, scale, kStatus) > 0;
    t.bar = ink_rows(app, scale, bar) > 0;
    t.label_gap = label_gap(app, scale);
    click(app.window(), at(scale, kStop.cx()), at(scale, kStop.cy()));
    if (app.wait_count("procslice: stopped after", 1, 8)) {
        pause_s(0.3);
        t.summary = ink_rows(app, scale, summary) > 0;
    }
    return t;
}

// Every line shows at every scale, the title never gets shorter as the
// scale grows, and "Interval(s):" ends before the entry with its colon's
// own room to spare.
inline void expect_text_lines(const Build& b, const std::vector<double>& scales, std::vector<int>* title_rows = nullptr) {
    int before = 0;
    for (double scale : scales) {
        std::string what = b.name + " at scale " + std::to_string(scale);
        TextLines t = read_text_lines(b, scale);
        std::printf("%s: title %d rows high, \"Interval(s):\" %d columns before the entry\n", what.c_str(),
                    t.title_rows, t.label_gap);
        EXPECT_GT(t.title_rows, 0) << what << ": title";
        EXPECT_GE(t.title_rows, before) << what << ": the title got smaller";
        EXPECT_TRUE(t.status) << what << ": status line";
        EXPECT_TRUE(t.bar) << what << ": text bar";
        EXPECT_TRUE(t.summary) << what << ": summary line";
        EXPECT_GE(t.label_gap, 2) << what << ": \"Interval(s):\" runs under the entry";
        before = t.title_rows;
        if (title_rows) title_rows->push_back(t.title_rows);
    }
}

}  // namespace apptest
