// The same drawing script (helper_draw_script) on libX11 with Xvfb and on
// our Xlib subset under Wine, compared pixel by pixel. Points, lines,
// rectangles, fills, XOR, clipping, XCopyArea and images must agree exactly.
// Where X and GDI rasterise differently the difference is measured, printed
// and held to the bound stated below.
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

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

// How far the two may differ, for the kinds where the rasterisers differ:
// at most `pixels` differing pixels per cell, each within `reach` pixels of
// ink in the other image. Measured on this script: arc outlines 5 (GDI
// leaves out an arc's last pixel), filled arcs 45 (GDI fills and strokes the
// box one pixel larger than X's fill), polygons 39 (GDI includes
// the outline, X leaves out the right and bottom edges), dashes 20 (GDI's
// dash is 3 on 1 off, X's 4 on 4 off), text 109 (X's "fixed" is a
// misc-fixed bitmap font, ours Consolas).
const struct Bound {
    const char* kind;
    int pixels;
    int reach;
} kBounds[] = {
    {"arc", 8, 1}, {"filled_arc", 48, 1}, {"polygon", 42, 1}, {"dash", 24, 3}, {"text", 130, 4},
};

Build helper(const Build& b) {
    Build h = build_program(b, "helper_draw_script");
    if (access(h.prefix.back().c_str(), F_OK) != 0) {
        std::string exe = h.prefix.back();
        size_t slash = exe.rfind('/');
        h.prefix.back() = exe.substr(0, slash) + "/tests" + exe.substr(slash);
    }
    return h;
}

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

bool ink_near(const Cell& c, int x, int y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < c.w && ny < c.h && c.at(nx, ny) != kWhite) return true;
        }
    return false;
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

// Pixels where the images differ, and whether each has ink of the other
// image within reach.
struct Difference {
    int pixels = 0;
    int unexplained = 0;
};

Difference compare(const Cell& x, const Cell& w, int reach) {
    Difference d;
    for (int y = 0; y < x.h; ++y)
        for (int i = 0; i < x.w; ++i) {
            if (x.at(i, y) == w.at(i, y)) continue;
            ++d.pixels;
            const Cell& other = x.at(i, y) == kWhite ? x : w;
            if (!ink_near(other, i, y, reach)) ++d.unexplained;
        }
    return d;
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
        EXPECT_EQ(x.px, w.px) << name << " (libX11 | ours | X = differs)\n" << picture(x, w);
    }
    EXPECT_GE(exact, 10);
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

TEST_F(DrawDifferential, RasterisedShapesStayWithinTheStatedBounds) {
    for (const Bound& bound : kBounds) {
        for (const auto& [name, x] : *x_) {
            if (x.kind != bound.kind) continue;
            const Cell& w = win_->at(name);
            Difference d = compare(x, w, bound.reach);
            std::printf("%s (%s): %d differing pixels of %d, bound %d\n", name.c_str(), bound.kind,
                        d.pixels, x.w * x.h, bound.pixels);
            EXPECT_LE(d.pixels, bound.pixels) << name << "\n" << picture(x, w);
            EXPECT_EQ(d.unexplained, 0) << name << ": differences away from any ink\n" << picture(x, w);
        }
    }
}

}  // namespace
