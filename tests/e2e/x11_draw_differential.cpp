// The same drawing script (helper_draw_script) on libX11 with Xvfb and on
// our Xlib subset under Wine, compared pixel by pixel. Points, lines of every
// width, style, cap and join, dashes, rectangles, polygons, filled and wide
// arcs, XOR, clipping, XCopyArea and images must agree exactly; text (another
// font) is held to where its ink lies, and the random cases of each class to
// the bound stated below.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "program.h"

using namespace testsupport;

namespace {

const uint32_t kWhite = 0xffffff, kInk = 0x0000ff;

struct Cell {
    std::string kind;
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

using Script = std::map<std::string, Cell>;

// Text is drawn in another font: X's misc-fixed bitmap font against the
// TrueType face that stands in for "fixed" on Windows, which depends on the
// fonts the machine has. So text is held to where its ink lies, not to its
// pixels: each edge of the ink's box within this many pixels of X's.
const int kTextBoxSlack = 2;

Build helper(const Build& b) { return build_program(b, "helper_draw_script"); }

Script parse(const std::string& out) {
    Script script;
    std::istringstream in(out);
    std::string word;
    while (in >> word && word == "case") {
        std::string name;
        Cell c;
        in >> name >> c.kind >> c.w >> c.h;
        c.px.resize(size_t(c.w) * c.h);
        for (uint32_t& p : c.px) in >> std::hex >> p >> std::dec;
        script[name] = c;
    }
    return script;
}

Script run_script(const Build& b) {
    Result r = run(helper(b), {}, {}, 120);
    EXPECT_EQ(r.status, 0) << b.name << ": " << r.err;
    return parse(r.out);
}

bool is_ink(uint32_t p) { return p != kWhite; }

// The box of the pixels for which `take` holds, in rows y0 <= y < y1;
// right < left when there are none.
struct InkBox {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

template <class Take>
InkBox ink_box(const Cell& c, int y0, int y1, Take take) {
    InkBox b;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < c.w; ++x)
            if (take(c.at(x, y))) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// The cells side by side ('#' ink, '.' white, 'o' other) with the differences.
std::string picture(const Cell& a, const Cell& b) {
    auto sym = [](uint32_t p) { return p == kWhite ? '.' : p == kInk ? '#' : 'o'; };
    std::string s;
    for (int y = 0; y < a.h; ++y) {
        std::string la, lb, ld;
        for (int x = 0; x < a.w; ++x) {
            la += sym(a.at(x, y));
            lb += sym(b.at(x, y));
            ld += a.at(x, y) == b.at(x, y) ? '.' : 'X';
        }
        s += "  " + la + "  " + lb + "  " + ld + "\n";
    }
    return s;
}

class DrawDifferential : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::vector<Build> builds = procslice_builds();
        if (builds.size() < 2) return;
        x_ = new Script(run_script(builds[0]));
        win_ = new Script(run_script(builds[1]));
    }
    void SetUp() override {
        if (!x_) GTEST_SKIP() << "the Windows build was not found";
        ASSERT_FALSE(x_->empty()) << "libX11 run printed no cases";
        ASSERT_EQ(x_->size(), win_->size()) << "both runs print every case";
    }
    static Script* x_;
    static Script* win_;
};

Script* DrawDifferential::x_ = nullptr;
Script* DrawDifferential::win_ = nullptr;

TEST_F(DrawDifferential, ExactCasesAgreePixelForPixel) {
    int exact = 0;
    for (const auto& [name, x] : *x_) {
        if (x.kind != "exact") continue;
        ++exact;
        const Cell& w = win_->at(name);
        EXPECT_GE(ink_box(x, 0, x.h, is_ink).right, 0) << name << " draws nothing with libX11";
        EXPECT_EQ(x.px, w.px) << name << " (libX11 | ours | X = differs)\n" << picture(x, w);
    }
    EXPECT_GE(exact, 30);
}

// An axis-aligned polygon covers exactly the rectangles of its area.
TEST_F(DrawDifferential, StepPolygonEqualsItsRectangles) {
    for (const Script* s : {x_, win_})
        EXPECT_EQ(s->at("polygon_steps").px, s->at("rectangle_steps").px)
            << picture(s->at("polygon_steps"), s->at("rectangle_steps"));
}

// X expands a 1-bit image with the GC's colours; this layer writes the
// pixel values 0 and 1 themselves. With that mapping the two agree exactly.
TEST_F(DrawDifferential, BitmapImagesDifferOnlyByTheColourExpansion) {
    const Cell& x = x_->at("put_bitmap_image");
    Cell w = win_->at("put_bitmap_image");
    int ones = 0;
    for (uint32_t& p : w.px) {
        if (p == 1) ++ones;
        p = p == 1 ? kInk : p == 0 ? kWhite : p;
    }
    EXPECT_GT(ones, 0);
    EXPECT_EQ(x.px, w.px) << picture(x, w);
}

TEST_F(DrawDifferential, TextInkLiesWhereXPutsIt) {
    const Cell& x = x_->at("text");
    const Cell& w = win_->at("text");
    InkBox a = ink_box(x, 0, x.h, is_ink), b = ink_box(w, 0, w.h, is_ink);
    ASSERT_GE(a.right, 0) << "libX11 drew no text: is the \"fixed\" font installed?";
    std::printf("text ink box: libX11 %d,%d-%d,%d, ours %d,%d-%d,%d, slack %d\n", a.left, a.top, a.right,
                a.bottom, b.left, b.top, b.right, b.bottom, kTextBoxSlack);
    EXPECT_LE(std::abs(a.left - b.left), kTextBoxSlack) << picture(x, w);
    EXPECT_LE(std::abs(a.right - b.right), kTextBoxSlack) << picture(x, w);
    EXPECT_LE(std::abs(a.top - b.top), kTextBoxSlack) << picture(x, w);
    EXPECT_LE(std::abs(a.bottom - b.bottom), kTextBoxSlack) << picture(x, w);
}

// A fresh GC draws with "fixed", and XTextWidth of "fixed" (the red mark
// in the first row of each half) ends where the text's ink ends: at most 3
// pixels after the last glyph's ink, never before it.
TEST_F(DrawDifferential, DefaultFontInkEndsAtItsTextWidth) {
    auto mark = [](const Cell& c, int row) {
        for (int x = 0; x < c.w; ++x)
            if (c.at(x, row) == 0xff0000) return x;
        return -1;
    };
    auto glyph = [](uint32_t p) { return p != kWhite && p != 0xff0000; };
    for (const Script* s : {x_, win_}) {
        const Cell& c = s->at("default_font");
        for (int half : {0, 1}) {
            int top = half * c.h / 2, m = mark(c, top);
            InkBox ink = ink_box(c, top + 1, top + c.h / 2, glyph);
            ASSERT_GT(m, 0) << "half " << half << "\n" << picture(c, c);
            ASSERT_GE(ink.right, 0) << "a fresh GC drew no text\n" << picture(c, c);
            EXPECT_LT(ink.right, m) << "half " << half << "\n" << picture(c, c);
            EXPECT_GE(ink.right, m - 3) << "half " << half << "\n" << picture(c, c);
            EXPECT_GE(ink.left, 0);
        }
    }
    EXPECT_EQ(x_->at("default_font").px[19], win_->at("default_font").px[19])
        << "XTextWidth of \"fixed\": 6 pixels a character in both";
}

// The random cases (helper_draw_script random): per class, how many of
// PROCSLICE_DRAW_CASES cases (3000) from PROCSLICE_DRAW_SEED (1) agree
// pixel for pixel, and the most pixels one case differs by. A class is held
// to the worst measured for seed 1; the first cases beyond it are printed
// with the call they made.
const struct RandomBound {
    const char* name;
    int worst;  // 0: exact
} kRandomBounds[] = {
    {"thin_lines", 0},   {"wide_lines", 3},    {"dashed_lines", 0}, {"wide_dashed_lines", 13},
    {"polygons", 0},     {"rectangles", 0},    {"filled_arcs", 0},  {"thin_arcs", 10},
    {"wide_arcs", 20},   {"far_lines", 0},     {"far_fills", 0},    {"copies", 0},
    {"images", 0},       {"fill_styles", 0},      {"plane_masks", 0},
    // Patterned lines keep what their own classes lack: wide double dashes
    // and the odd pixel of a wide line.
    {"fill_styled_lines", 11},
    {"fill_styled_outlines", 0}, {"thin_functions", 0}, {"fill_styled_arcs", 7},
    // Arcs one rule at a time.
    {"zero_width_arcs", 6}, {"zero_width_tiny_sweeps", 9}, {"small_arc_boxes", 15},
    {"thin_ellipses", 0},       {"thin_dashed_arcs", 40},
    {"pie_slices", 0},       {"chords", 0},                  {"large_filled_arcs", 0},
    {"wide_circles", 2},
    {"wide_ellipses", 15},   {"empty_arc_boxes", 1},         {"wide_arc_caps", 25},
};

struct RandomCase {
    std::string call;
    std::vector<uint32_t> px;
};
// Class name to its cases, in order.
using RandomRun = std::map<std::string, std::vector<RandomCase>>;

RandomRun parse_random(const std::string& out) {
    RandomRun run;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("rcase ", 0) != 0) continue;
        std::istringstream head(line.substr(6));
        std::string name;
        int index = 0;
        head >> name >> index;
        RandomCase c;
        std::getline(head, c.call);
        std::string runs;
        std::getline(in, runs);
        std::istringstream tokens(runs);
        for (std::string t; tokens >> t;) {
            size_t star = t.find('*');
            uint32_t value = uint32_t(std::stoul(t.substr(0, star), nullptr, 16));
            c.px.insert(c.px.end(), size_t(std::stoi(t.substr(star + 1))), value);
        }
        run[name].push_back(c);
    }
    return run;
}

const char* env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

TEST_F(DrawDifferential, RandomCasesOfEveryClassStayWithinTheirBounds) {
    std::string seed = env_or("PROCSLICE_DRAW_SEED", "1"), count = env_or("PROCSLICE_DRAW_CASES", "3000");
    std::vector<Build> builds = procslice_builds();
    RandomRun runs[2];
    for (int b = 0; b < 2; ++b) {
        Result r = run(helper(builds[size_t(b)]), {"random", seed, count}, {}, 600);
        ASSERT_EQ(r.status, 0) << builds[size_t(b)].name << ": " << r.err;
        runs[b] = parse_random(r.out);
    }
    std::printf("random cases from seed %s (PROCSLICE_DRAW_SEED):\n%-22s %6s %6s %6s %6s\n", seed.c_str(),
                "class", "tried", "exact", "worst", "bound");
    for (const RandomBound& bound : kRandomBounds) {
        const std::vector<RandomCase>& x = runs[0][bound.name];
        const std::vector<RandomCase>& w = runs[1][bound.name];
        ASSERT_EQ(x.size(), w.size()) << bound.name;
        ASSERT_FALSE(x.empty()) << bound.name;
        int exact = 0, worst = 0, shown = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            int differ = 0;
            for (size_t p = 0; p < x[i].px.size() && p < w[i].px.size(); ++p) differ += x[i].px[p] != w[i].px[p];
            exact += differ == 0;
            worst = std::max(worst, differ);
            if (differ > bound.worst && shown++ < 3) {
                Cell a{"", 32, 32, x[i].px}, b{"", 32, 32, w[i].px};
                ADD_FAILURE() << bound.name << " case " << i << " of seed " << seed << ":" << x[i].call << ": "
                              << differ << " pixels differ (libX11 | ours | X = differs)\n" << picture(a, b);
            }
        }
        std::printf("%-22s %6zu %6d %6d %6d\n", bound.name, x.size(), exact, worst, bound.worst);
    }
    std::fflush(stdout);
}

}  // namespace
