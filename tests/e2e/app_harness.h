// The real procslice of either build on this test program's own Xvfb: start
// it, find its window, drive it with xdotool, read back stdout and pixels.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "own_wineserver.h"
#include "program.h"
#include "xscreen.h"

namespace apptest {

using namespace testsupport;

const char* const kTitle = "procslice - deskbench";

// Widget rectangles of the window (x, y, w, h), as the user sees them.
struct Rect {
    int x, y, w, h;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};
const Rect kStatus{20, 40, 920, 26};
const Rect kTable{20, 100, 360, 400};
const Rect kGraph{400, 100, 540, 400};
const Rect kIntervalLabel{20, 545, 115, 34};
const Rect kEntry{135, 545, 60, 34};
const Rect kRefresh{215, 545, 100, 34};
const Rect kStop{325, 545, 80, 34};
const Rect kExample{415, 545, 180, 34};
const Rect kSelftest{605, 545, 165, 34};
const Rect kPerCpu{780, 545, 100, 34};
const Rect kNote{20, 510, 920, 26};
const uint32_t kWarning = 0xB06000;  // the note's colour without a theme

inline int count_of(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Frames on stdout: each begins with its bar line, "[" at the start of a line.
inline int frames_in(const std::string& out) {
    return (out.rfind("[", 0) == 0 ? 1 : 0) + count_of(out, "\n[");
}

inline void pause_s(double s) { usleep(useconds_t(s * 1e6)); }

// The share of `name` ("user", "idle", ...) in the last frame of `out`, as
// printed ("12.5"); empty when there is no frame.
inline std::string last_share(const std::string& out, const std::string& name) {
    size_t frame = out.rfind("\n[");
    if (frame == std::string::npos) frame = 0;
    std::string key = "\n  " + name + std::string(8 - name.size(), ' ');
    size_t at = out.find(key, frame);
    if (at == std::string::npos) return "";
    size_t start = at + key.size();
    while (out[start] == ' ') ++start;
    return out.substr(start, out.find('%', start) - start);
}

// The text printed after the first occurrence of `marker` (empty if none).
inline std::string after(const std::string& out, const std::string& marker) {
    size_t at = out.find(marker);
    return at == std::string::npos ? "" : out.substr(at);
}

class App {
public:
    App(const Build& b, const std::vector<std::string>& args = {}, const Env& env = {},
        Stdout mode = Stdout::stream)
        : build_(b) {
        test_display();
        proc_ = std::make_unique<Process>(b, args, with_own_wine(b, test_display(), env), mode);
        window_ = screen_.find_window(kTitle, b.windows ? 60 : 20, b.windows ? proc_->pid() : 0);
    }
    ~App() {
        if (proc_) proc_->finish(0);
    }

    unsigned long window() const { return window_; }
    Process& proc() { return *proc_; }
    Screen& screen() { return screen_; }
    std::string out() { return proc_->out(); }
    int frames() { return frames_in(out()); }

    // Waits until stdout holds `needle` `count` times.
    bool wait_count(const std::string& needle, int count, double timeout_s) {
        double end = now_seconds() + timeout_s;
        while (count_of(out(), needle) < count) {
            if (now_seconds() > end) return false;
            pause_s(0.02);
        }
        return true;
    }
    bool wait_frames(int count, double timeout_s) {
        double end = now_seconds() + timeout_s;
        while (frames() < count) {
            if (now_seconds() > end) return false;
            pause_s(0.02);
        }
        return true;
    }
    // Waits until the stdout has not grown for `quiet_s` seconds.
    void settle(double quiet_s = 0.4) {
        std::string before = out();
        for (;;) {
            pause_s(quiet_s);
            std::string now = out();
            if (now == before) return;
            before = now;
        }
    }

    bool click(const Rect& r) { return testsupport::click(window_, r.cx(), r.cy()); }
    bool close_request() {
        screen_.send_client_message(window_, "WM_PROTOCOLS", "WM_DELETE_WINDOW");
        return true;
    }
    Result finish(double timeout_s) {
        Result r = proc_->finish(timeout_s);
        return r;
    }

private:
    Build build_;
    Screen screen_;
    std::unique_ptr<Process> proc_;
    unsigned long window_ = 0;
};

inline std::vector<uint32_t> note_pixels(App& app) {
    return app.screen().pixels(app.window(), kNote.x, kNote.y, kNote.w, kNote.h);
}

// Waits until the note line shows ink in the warning colour (or, with
// `shown` false, none at all).
inline bool wait_note(App& app, bool shown, double timeout_s = 8) {
    double end = now_seconds() + timeout_s;
    while (now_seconds() < end) {
        std::vector<uint32_t> px = note_pixels(app);
        bool any = std::count(px.begin(), px.end(), kWarning) > 0;
        bool blank = std::all_of(px.begin(), px.end(), [](uint32_t p) { return p == 0xFFFFFF; });
        if (shown ? any : blank) return true;
        pause_s(0.05);
    }
    return false;
}

// Sets the root window's X resources (empty: removes them) as xrdb would.
inline bool set_resources(const std::string& text) {
    test_display();
    std::vector<std::string> args = {"-root"};
    if (text.empty())
        args.insert(args.end(), {"-remove", "RESOURCE_MANAGER"});
    else
        args.insert(args.end(), {"-format", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", text});
    return run(Build{"xprop", {"/usr/bin/xprop"}, false}, args).status == 0;
}

// The status line's pixels.
inline std::vector<uint32_t> status_pixels(Screen& s, unsigned long window) {
    return s.pixels(window, kStatus.x, kStatus.y, kStatus.w, kStatus.h);
}

// The pixels of `r` once `done(pixels)` holds, or as they are after
// `timeout_s`: stdout, stderr or a click may come before the window redraws.
template <class Done>
std::vector<uint32_t> pixels_when(App& app, const Rect& r, Done done, double timeout_s = 10) {
    double end = now_seconds() + timeout_s;
    std::vector<uint32_t> px = app.screen().pixels(app.window(), r.x, r.y, r.w, r.h);
    while (!done(px) && now_seconds() < end) {
        pause_s(0.05);
        px = app.screen().pixels(app.window(), r.x, r.y, r.w, r.h);
    }
    return px;
}

// The status line once it shows `expected`, or as it shows after `timeout_s`.
inline std::vector<uint32_t> status_when(App& app, const std::vector<uint32_t>& expected, double timeout_s = 10) {
    return pixels_when(app, kStatus, [&](const std::vector<uint32_t>& px) { return px == expected; }, timeout_s);
}

// The pixels of `r` once they differ from `before`.
inline std::vector<uint32_t> pixels_other_than(App& app, const Rect& r, const std::vector<uint32_t>& before) {
    return pixels_when(app, r, [&](const std::vector<uint32_t>& px) { return px != before; });
}

// The status line as the same build draws `text` in it, without a theme: a
// helper program of that build draws it with the same style and label.
inline std::vector<uint32_t> status_reference(const Build& b, const std::string& text) {
    Screen s;
    Process probe(build_program(b, "helper_app_status_probe"), {text});
    unsigned long w = s.find_window("procslice-status-probe", b.windows ? 60 : 20, b.windows ? probe.pid() : 0);
    if (!w || !probe.wait_stdout("drawn", 20)) return {};
    pause_s(0.2);
    std::vector<uint32_t> px = status_pixels(s, w);
    probe.finish(0);
    return px;
}

// The build's name in a failure message.
#define FOR_EACH_BUILD(b) for (const ::testsupport::Build& b : ::testsupport::procslice_builds())

}  // namespace apptest
