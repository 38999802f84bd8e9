// The per-CPU view of the real program on both builds, fed by a /proc/stat of
// the test's own whose counters grow with time as the kernel's do: rows,
// legend and line colours read back for 1, 4 and 64 CPUs, a CPU line that
// goes away and comes back, the notes of frames that cannot be trusted, and
// the split view as it was after switching back.
#include "fake_procstat.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "app/sampling.h"

using namespace apptest;

namespace {

const char* const kPerCpuColumns = "CPU:70|Busy:70|User:70|System:70|Other:70";
const uint32_t kNamedColours[] = {0x1E78C8, 0xC83C1E, 0x3CA03C, 0x9650BE};
const uint32_t kMuted = 0xAFAFAF;
// What the file holds until its writer starts; tracking starts over at the
// first Refresh anyway.
const char* const kNoCounters = "";

// One CPU's shares of its time, in percent.
struct CpuShares {
    int user, system;
    int busy() const { return user + system; }
};

// Rewrites the file every 20 ms: each CPU counts 100 jiffies per 10 ms-tick
// split by its shares, so that every frame shows exactly these shares
// however the program's samples fall. One write per update, and the file
// only grows (the program stops reading after the CPU lines), so a reader
// never sees half a file.
class LiveStat {
public:
    explicit LiveStat(const std::string& path) : fd_(open(path.c_str(), O_WRONLY)), start_(now_seconds()) {
        thread_ = std::thread([this] {
            while (!stop_) {
                write_once();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~LiveStat() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    void set_cpus(const std::vector<CpuShares>& cpus) {
        std::lock_guard<std::mutex> lock(mu_);
        cpus_ = cpus;
    }
    void set_absent(int id, bool absent) {
        std::lock_guard<std::mutex> lock(mu_);
        if (absent) absent_.insert(id);
        else absent_.erase(id);
    }
    // From now on the aggregate user counter (or one CPU's idle counter) reads `by` less.
    void drop_aggregate_user(unsigned long long by) {
        std::lock_guard<std::mutex> lock(mu_);
        aggregate_drop_ += by;
    }
    void drop_cpu_idle(int id, unsigned long long by) {
        std::lock_guard<std::mutex> lock(mu_);
        idle_drop_[id] += by;
    }
    // The aggregate shares as the program's frame shows them.
    static std::string frame_of(const std::vector<CpuShares>& cpus) {
        CpuCounters delta{};
        for (const CpuShares& c : cpus) {
            delta[0] += std::uint64_t(c.user);
            delta[2] += std::uint64_t(c.system);
            delta[3] += std::uint64_t(100 - c.busy());
        }
        double pct[kShareCount];
        char bar[64];
        compute_frame(delta, pct, bar);
        std::ostringstream s;
        s << bar << "\n";
        for (int i = 0; i < kShareCount; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "  %-7s %5.1f%%\n", SEGNM[i], pct[i]);
            s << line;
        }
        return s.str();
    }

private:
    void write_once() {
        std::string text = content((now_seconds() - start_) * 100.0);
        if (pwrite(fd_, text.data(), text.size(), 0) != ssize_t(text.size())) std::perror("fake stat");
    }
    std::string content(double ticks) {
        std::lock_guard<std::mutex> lock(mu_);
        const unsigned long long base = 1000000000ull, t = (unsigned long long)ticks;
        unsigned long long user = base, system = base, idle = base;
        std::ostringstream lines;
        for (size_t id = 0; id < cpus_.size(); ++id) {
            const CpuShares& c = cpus_[id];
            unsigned long long u = base + c.user * t, s = base + c.system * t, i = base + (100 - c.busy()) * t;
            user += u;
            system += s;
            idle += i;
            if (absent_.count(int(id))) continue;
            lines << "cpu" << id << ' ' << u << " 0 " << s << ' ' << i - idle_drop_[int(id)] << '\n';
        }
        std::ostringstream all;
        all << "cpu  " << user - aggregate_drop_ << " 0 " << system << ' ' << idle << " 0 0 0 0 0 0\n"
            << lines.str() << "intr 0\nctxt 0\n";
        return all.str();
    }
    int fd_;
    double start_;
    std::mutex mu_;
    std::vector<CpuShares> cpus_;
    std::set<int> absent_;
    unsigned long long aggregate_drop_ = 0;
    std::map<int, unsigned long long> idle_drop_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// cpuK of n: shares that differ from CPU to CPU and keep every line below the legend.
std::vector<CpuShares> spread(int n) {
    std::vector<CpuShares> cpus;
    for (int k = 0; k < n; ++k) {
        int busy = 5 + (k * 13) % 61;
        cpus.push_back({busy - busy / 5, busy / 5});
    }
    return cpus;
}

std::string pct(int v) { return std::to_string(v) + ".0%"; }

std::string row_of(int id, const CpuShares& c) {
    return "cpu" + std::to_string(id) + "|" + pct(c.busy()) + "|" + pct(c.user) + "|" + pct(c.system) + "|0.0%";
}

// The busiest first; equal ones in the kernel's order.
std::vector<int> ranked(const std::vector<CpuShares>& cpus) {
    std::vector<int> ids;
    for (int k = 0; k < int(cpus.size()); ++k) ids.push_back(k);
    std::stable_sort(ids.begin(), ids.end(),
                     [&](int a, int b) { return cpus[size_t(a)].busy() > cpus[size_t(b)].busy(); });
    return ids;
}

// Row i of the program's table (of the probe's, from `top`) inside the
// outline, from below the line that ends the row above down to its own, left
// of where the scroll bar goes.
std::vector<uint32_t> row_pixels(Screen& s, unsigned long window, int top, int i) {
    return s.pixels(window, 22, top + 24 + i * 40 + 3, 350, 40);
}

// The table's scroll bar: the thumb, in the outline's colour, along the
// column 5 pixels left of the table's right edge (380 in the default window)
// from the first row's top (126) down to 498.
const uint32_t kOutline = 0x3C3C3C;
struct Thumb {
    int top = -1, length = 0;
};
Thumb scroll_thumb(App& app, int bottom = 498, int right = 380) {
    std::vector<uint32_t> column = app.screen().pixels(app.window(), right - 5, 126, 1, bottom - 126);
    Thumb t;
    for (size_t y = 0; y < column.size(); ++y) {
        if (column[y] != kOutline) continue;
        if (t.top < 0) t.top = 126 + int(y);
        ++t.length;
    }
    return t;
}
// Where the thumb of `shown` rows of `total` is with `first` at the top,
// on a track of `track` pixels.
Thumb thumb_at(int first, int shown, int total, int track = 372) {
    int length = track * shown / total;
    return {126 + (track - length) * first / (total - shown), length};
}
void expect_thumb(App& app, const Thumb& want, const std::string& what, int bottom = 498, int right = 380) {
    Thumb got = scroll_thumb(app, bottom, right);
    EXPECT_EQ(got.top, want.top) << what;
    EXPECT_EQ(got.length, want.length) << what;
}

bool wheel_over(App& app, int x, int y, const char* button) {
    return xdotool({"mousemove", "--window", std::to_string(app.window()), std::to_string(x), std::to_string(y),
                    "click", button});
}

// The program's visible rows against the same rows drawn by the probe of
// the same build, in batches that fit in the probe's window.
void expect_rows(App& app, const Build& b, const std::vector<std::string>& rows, int selected) {
    for (size_t from = 0; from < rows.size(); from += 5) {
        size_t n = std::min<size_t>(5, rows.size() - from);
        std::vector<std::string> args = {kPerCpuColumns, std::to_string(selected - int(from))};
        args.insert(args.end(), rows.begin() + long(from), rows.begin() + long(from + n));
        std::vector<std::vector<uint32_t>> shown;
        for (size_t i = 0; i < n; ++i) shown.push_back(row_pixels(app.screen(), app.window(), 100, int(from + i)));
        Screen s;
        Process probe(build_program(b, "helper_app_table_probe"), args);
        unsigned long w = s.find_window("procslice-table-probe", b.windows ? 60 : 20, b.windows ? probe.pid() : 0);
        ASSERT_TRUE(w && probe.wait_stdout("drawn", 20)) << b.name;
        pause_s(0.2);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(shown[i], row_pixels(s, w, 40, int(i))) << b.name << ": row " << rows[from + i];
        probe.finish(0);
    }
}

// Whether the colour shows within a pixel of row y in column x.
bool colour_near(App& app, int x, int y, uint32_t rgb) {
    for (uint32_t p : app.screen().pixels(app.window(), x, y - 1, 1, 3))
        if (p == rgb) return true;
    return false;
}

// Where the graph draws `busy` % on its fixed 0..100 axis.
int y_of(int busy) { return 106 + 368 * (100 - busy) / 100; }

// The legend: a short line in the series' colour per entry, 16 pixels apart.
void expect_legend(App& app, const std::vector<uint32_t>& colours, const std::string& what) {
    for (size_t k = 0; k < colours.size(); ++k)
        EXPECT_TRUE(colour_near(app, 473, 118 + 16 * int(k), colours[k])) << what << ": legend entry " << k;
    EXPECT_FALSE(colour_near(app, 473, 118 + 16 * int(colours.size()), colours.back()))
        << what << ": one entry too many";
}

// At x, the lines of the CPUs in their colours: the busiest few named, the rest muted.
void expect_lines(App& app, const std::vector<CpuShares>& cpus, const std::string& what, int x = 700) {
    std::vector<int> order = ranked(cpus);
    for (size_t r = 0; r < order.size(); ++r) {
        uint32_t colour = r < 4 ? kNamedColours[r] : kMuted;
        int busy = cpus[size_t(order[r])].busy();
        EXPECT_TRUE(colour_near(app, x, y_of(busy), colour)) << what << ": cpu" << order[r] << " at " << busy << " %";
    }
}

bool wait_more_frames(App& app, int more) { return app.wait_frames(app.frames() + more, 10); }

// Starts tracking over with `cpus` and waits for three frames of them;
// the frame count before the first.
int restart_with(App& app, LiveStat& stat, const std::vector<CpuShares>& cpus) {
    stat.set_cpus(cpus);
    pause_s(0.1);
    int before = app.frames();
    app.click(kRefresh);
    wait_more_frames(app, 3);
    return before;
}

// Between the two newest points of a history of n frames.
int newest_x(int n) { return 456 + 476 * (n - 1) / n; }

// The note line's text pixels (those that are not background) as a mask,
// and whether all of them are in `rgb`.
std::vector<bool> ink(const std::vector<uint32_t>& px, uint32_t background) {
    std::vector<bool> mask;
    for (uint32_t p : px) mask.push_back(p != background);
    return mask;
}
// Text in `rgb` on white: every pixel is white, `rgb` or (where the text
// is smoothed, as on Windows) a blend of the two; and some are `rgb`.
bool all_ink_in(const std::vector<uint32_t>& px, uint32_t rgb) {
    for (uint32_t p : px)
        for (int shift : {16, 8, 0})
            if (int((p >> shift) & 255) < int((rgb >> shift) & 255)) return false;
    return std::count(px.begin(), px.end(), rgb) > 0;
}

// The first `columns` columns of the note's mask against the status probe's
// drawing of `text` (the same label, the same place within it).
void expect_note(App& app, const Build& b, const std::string& text, bool prefix_only = false) {
    std::vector<uint32_t> note = note_pixels(app);
    EXPECT_TRUE(all_ink_in(note, kWarning)) << b.name << ": " << text;
    std::vector<uint32_t> ref = status_reference(b, text);
    ASSERT_EQ(ref.size(), note.size()) << b.name;
    std::vector<bool> want = ink(ref, 0xFFFFFF), got = ink(note, 0xFFFFFF);
    if (prefix_only) {
        int last = 0;  // the last column of the prefix's ink
        for (size_t i = 0; i < want.size(); ++i)
            if (want[i]) last = std::max(last, int(i % size_t(kNote.w)));
        for (size_t i = 0; i < want.size(); ++i)
            if (int(i % size_t(kNote.w)) > last) want[i] = got[i] = false;
    }
    EXPECT_EQ(got, want) << b.name << ": " << text;
}

}  // namespace

TEST(AppPerCpu, RowsLegendAndLinesFor1And4And64Cpus) {
    if (!have_namespaces()) GTEST_SKIP() << "needs root and unshare -m";
    FOR_EACH_BUILD(b) {
        NamespacedApp run(b, kNoCounters, "percpu");
        ASSERT_TRUE(run.app && run.app->window()) << b.name;
        App& app = *run.app;
        LiveStat stat(run.file.path);
        ASSERT_TRUE(app.click(kPerCpu)) << b.name;
        for (int n : {1, 4, 64}) {
            std::string what = b.name + ", " + std::to_string(n) + " CPUs";
            std::vector<CpuShares> cpus = spread(n);
            restart_with(app, stat, cpus);
            std::vector<std::string> rows;
            for (int k = 0; k < std::min(n, 9); ++k) rows.push_back(row_of(k, cpus[size_t(k)]));
            expect_rows(app, b, rows, 0);
            std::vector<int> order = ranked(cpus);
            std::vector<uint32_t> legend(kNamedColours, kNamedColours + std::min(n, 4));
            if (n > 4) legend.push_back(kMuted);
            expect_legend(app, legend, what);
            expect_lines(app, cpus, what);
        }
        // Scrolling: the 21st CPU selected shows the 13th to the 21st.
        ASSERT_TRUE(click(app.window(), 100, 145)) << b.name;
        for (int k = 0; k < 20; ++k) ASSERT_TRUE(press_keys({"Down"})) << b.name;
        wait_more_frames(app, 1);
        std::vector<CpuShares> cpus = spread(64);
        std::vector<std::string> rows;
        for (int k = 12; k <= 20; ++k) rows.push_back(row_of(k, cpus[size_t(k)]));
        expect_rows(app, b, rows, 8);
    }
}

// 64 CPUs, 9 rows in view: the wheel, Page Down, End and Home move the view
// (the wheel leaves the selection where it is), and the scroll bar shows where
// it is. The split view's table scrolls the same way where its nine rows do
// not fit (the least window), and shows no bar where they do.
TEST(AppPerCpu, TheTableScrollsAndShowsWhereItIs) {
    if (!have_namespaces()) GTEST_SKIP() << "needs root and unshare -m";
    const std::vector<CpuShares> cpus = spread(64);
    auto rows_from = [&](int first) {
        std::vector<std::string> rows;
        for (int k = first; k < first + 9; ++k) rows.push_back(row_of(k, cpus[size_t(k)]));
        return rows;
    };
    FOR_EACH_BUILD(b) {
        NamespacedApp run(b, kNoCounters, "percpu");
        ASSERT_TRUE(run.app && run.app->window()) << b.name;
        App& app = *run.app;
        EXPECT_EQ(scroll_thumb(app).length, 0) << b.name << ": the split's nine rows fit, no bar";
        LiveStat stat(run.file.path);
        ASSERT_TRUE(app.click(kPerCpu)) << b.name;
        restart_with(app, stat, cpus);
        expect_thumb(app, thumb_at(0, 9, 64), b.name + ": at the top");
        struct Step {
            const char* what;
            bool wheel;  // else a key
            const char* input;
            int first, selected;
        };
        const Step steps[] = {
            {"wheel down", true, "5", 3, 0},   {"wheel down", true, "5", 6, 0}, {"wheel up", true, "4", 3, 0},
            {"End", false, "End", 55, 63},     {"Home", false, "Home", 0, 0},   {"Page_Down", false, "Page_Down", 9, 9},
            {"Page_Up", false, "Page_Up", 0, 0},
        };
        for (const Step& s : steps) {
            std::string what = b.name + ", " + s.what;
            ASSERT_TRUE(s.wheel ? wheel_over(app, kTable.cx(), 300, s.input) : press_keys({s.input})) << what;
            wait_more_frames(app, 1);
            expect_thumb(app, thumb_at(s.first, 9, 64), what);
            expect_rows(app, b, rows_from(s.first), s.selected - s.first);
        }

        // The split at the least size: three of its nine rows in view, in a
        // table 24 pixels narrower (its share of the 60 the window lost).
        ASSERT_TRUE(app.click(kPerCpu)) << b.name;
        ASSERT_TRUE(xdotool({"windowsize", std::to_string(app.window()), "900", "440"})) << b.name;
        const int bottom = 258, track = bottom - 126, right = 356;  // the body is 160 pixels high
        ASSERT_EQ(app.screen().wait_pixel(app.window(), 200, bottom + 1, kOutline), kOutline) << b.name;
        wait_more_frames(app, 1);
        expect_thumb(app, thumb_at(0, 3, 9, track), b.name + ": the split at the least size", bottom, right);
        ASSERT_TRUE(wheel_over(app, kTable.cx(), 200, "5")) << b.name;
        wait_more_frames(app, 1);
        expect_thumb(app, thumb_at(3, 3, 9, track), b.name + ": the split, wheel down", bottom, right);
        ASSERT_TRUE(press_keys({"End"})) << b.name;
        wait_more_frames(app, 1);
        expect_thumb(app, thumb_at(6, 3, 9, track), b.name + ": the split, End", bottom, right);
    }
}

TEST(AppPerCpu, HotplugNotesAndTheSplitAsBefore) {
    if (!have_namespaces()) GTEST_SKIP() << "needs root and unshare -m";
    const std::vector<CpuShares> cpus = {{10, 5}, {20, 5}, {30, 5}, {40, 5}};
    const std::string frame = LiveStat::frame_of(cpus);
    FOR_EACH_BUILD(b) {
        NamespacedApp run(b, kNoCounters, "percpu");
        ASSERT_TRUE(run.app && run.app->window()) << b.name;
        App& app = *run.app;
        LiveStat stat(run.file.path);
        ASSERT_TRUE(app.click(kPerCpu)) << b.name;
        int first = restart_with(app, stat, cpus);
        size_t from = app.out().size();  // the frames from here on are all alike

        stat.set_absent(2, true);
        ASSERT_TRUE(wait_more_frames(app, 2)) << b.name;
        expect_rows(app, b, {row_of(0, cpus[0]), row_of(1, cpus[1]), row_of(3, cpus[3])}, 0);
        stat.set_absent(2, false);  // back: a new baseline, then two points of its line
        ASSERT_TRUE(wait_more_frames(app, 3)) << b.name;
        expect_rows(app, b, {row_of(0, cpus[0]), row_of(1, cpus[1]), row_of(2, cpus[2]), row_of(3, cpus[3])}, 0);
        expect_lines(app, cpus, b.name + ", after cpu2 came back", newest_x(app.frames() - first));

        stat.drop_cpu_idle(1, 100000);
        ASSERT_TRUE(wait_note(app, true)) << b.name << ": a CPU's counter went backwards";
        expect_note(app, b, "a counter went backwards; counted as 0");
        ASSERT_TRUE(wait_note(app, false)) << b.name << ": the next frame is normal";

        app.proc().signal(SIGSTOP);
        pause_s(2.5);
        app.proc().signal(SIGCONT);
        ASSERT_TRUE(wait_note(app, true)) << b.name << ": late sample";
        expect_note(app, b, "sample late by", true);
        ASSERT_TRUE(wait_note(app, false)) << b.name;

        stat.drop_aggregate_user(100000);
        ASSERT_TRUE(wait_note(app, true)) << b.name << ": the aggregate's counter went backwards";
        expect_note(app, b, "a counter went backwards; counted as 0");
        ASSERT_TRUE(wait_note(app, false)) << b.name;

        // Stopped, the split is shown as it was before the per-CPU view
        // (below the title: the Windows build's smoothed title text, drawn
        // again over itself at every redraw, darkens a little each time).
        ASSERT_TRUE(app.click(kStop)) << b.name;
        ASSERT_TRUE(app.wait_count("procslice: stopped after", 1, 5)) << b.name;
        const Rect below_title{0, 40, 960, 500};
        std::vector<uint32_t> per_cpu_table = app.screen().pixels(app.window(), kTable.x, kTable.y, kTable.w, kTable.h);
        ASSERT_TRUE(app.click(kPerCpu)) << b.name;  // to the split
        pixels_other_than(app, kTable, per_cpu_table);
        pause_s(0.5);  // the rest of the redraw
        std::vector<uint32_t> split = app.screen().pixels(app.window(), 0, 40, 960, 500);
        ASSERT_TRUE(app.click(kPerCpu)) << b.name;
        EXPECT_NE(pixels_other_than(app, below_title, split), split) << b.name << ": per-CPU view";
        ASSERT_TRUE(app.click(kPerCpu)) << b.name;
        std::vector<uint32_t> again =
            pixels_when(app, below_title, [&](const std::vector<uint32_t>& px) { return px == split; });
        EXPECT_EQ(again, split) << b.name << ": the split again";

        // Every frame printed is the aggregate's; the one with user gone back
        // shows no user time.
        std::string out = app.out().substr(from);
        std::string others = out.substr(0, out.find("procslice: stopped"));
        for (size_t at; (at = others.find(frame)) != std::string::npos;) others.erase(at, frame.size());
        EXPECT_EQ(frames_in(others), 1) << b.name << ": " << others;
        EXPECT_EQ(count_of(others, "  user      0.0%"), 1) << b.name << ": " << others;
    }
}

// Where "/proc/stat" cannot be opened (a Wine prefix without drive Z:), the
// Windows build's per-CPU view shows the system's processor times, which
// Wine serves from the same file's CPU lines.
TEST(AppPerCpu, WindowsProcessorTimesFeedThePerCpuView) {
    if (!have_namespaces()) GTEST_SKIP() << "needs root and unshare -m";
    std::vector<Build> builds = procslice_builds();
    if (builds.size() < 2) GTEST_SKIP() << "no Windows build";
    const Build& b = builds[1];
    const std::vector<CpuShares> cpus = {{10, 5}, {20, 5}, {30, 5}, {40, 5}};
    NamespacedApp run(b, kNoCounters, "percpu", false);
    ASSERT_TRUE(run.app && run.app->window());
    App& app = *run.app;
    LiveStat stat(run.file.path);
    ASSERT_TRUE(app.click(kPerCpu));
    restart_with(app, stat, cpus);
    std::vector<uint32_t> watching = status_reference(b, "watching live... (Windows processor times)");
    EXPECT_EQ(status_when(app, watching), watching);
    std::vector<std::string> rows;
    for (int k = 0; k < 4; ++k) rows.push_back(row_of(k, cpus[size_t(k)]));
    expect_rows(app, b, rows, 0);
    expect_lines(app, cpus, "processor times");
}
