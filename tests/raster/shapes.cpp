// Each kind of shape against the pixels X draws for it (read from libX11's
// server for the same call): '1' the foreground, '2' the background of a
// double dash.
#include <functional>

#include <gtest/gtest.h>

#include "span_grid.h"

using namespace rastertest;

namespace {

const raster::Box kClip{-100, -100, 100, 100};

raster::LineSpans polygon(std::vector<raster::PointD> pts, bool winding) {
    raster::LineSpans out;
    raster::polygon(pts.data(), pts.size(), winding, kClip, out.fg);
    return out;
}

raster::LineSpans filled(raster::Arc a, bool pie) {
    raster::LineSpans out;
    raster::filled_arc(a, pie, kClip, out.fg);
    return out;
}

raster::LineSpans thin_ellipse(raster::Arc a) {
    raster::LineSpans out;
    raster::thin_ellipse(a, kClip, out.fg);
    return out;
}

raster::LineSpans thin_arc(raster::Arc a) {
    raster::LineSpans out;
    raster::thin_arc(a, kClip, out.fg);
    return out;
}

raster::LineSpans thin_dashed_arc(raster::Arc a, int style, raster::Dashes dashes) {
    raster::LineStyle s;
    s.style = style;
    s.dashes = &dashes;
    raster::LineSpans out;
    raster::thin_dashed_arc(a, s, kClip, out);
    return out;
}

raster::LineSpans line(std::vector<raster::PointD> pts, int width, int cap, int join, int style = 0,
                       raster::Dashes dashes = {}) {
    raster::LineStyle s;
    s.width = width;
    s.style = style;
    s.cap = cap;
    s.join = join;
    s.dashes = &dashes;
    raster::LineSpans out;
    raster::polyline(pts.data(), pts.size(), s, kClip, out);
    return out;
}

// X's values for caps, joins and line styles.
enum { kNotLast = 0, kButt = 1, kRound = 2, kProjecting = 3 };
enum { kMiter = 0, kJoinRound = 1, kBevel = 2 };
enum { kSolid = 0, kOnOff = 1, kDouble = 2 };

raster::LineSpans wide_arc(raster::Arc a, int width) {
    raster::LineSpans out;
    raster::wide_arc(a, width, kButt, kClip, out.fg);
    return out;
}

raster::LineSpans double_dashed_arc(raster::Arc a, int width, int cap) {
    raster::Dashes dashes;
    raster::LineStyle s;
    s.width = width;
    s.style = kDouble;
    s.cap = cap;
    s.dashes = &dashes;
    raster::LineSpans out;
    raster::dashed_arc(a, s, kClip, out);
    return out;
}

const std::vector<raster::PointD> kStar{{6, 0}, {10, 11}, {0, 4}, {12, 4}, {2, 11}};
const std::vector<raster::PointD> kVee{{1, 10}, {5, 2}, {9, 10}};

struct Shape {
    const char* name;
    std::function<raster::LineSpans()> draw;
    testsupport::Mask expected;
};

const Shape kShapes[] = {
    {"triangle", [] { return polygon({{1, 1}, {10, 3}, {3, 9}}, false); },
     {
         "............",
         "............",
         "..1111......",
         "..11111111..",
         "..1111111...",
         "..111111....",
         "...1111.....",
         "...111......",
         "...11.......",
         "............",
         "............",
     }},
    {"star_even_odd", [] { return polygon(kStar, false); },
     {
         ".............",
         "......1......",
         "......1......",
         ".....111.....",
         "11111...1111.",
         "..111...111..",
         "...1.....1...",
         "....1...1....",
         "....11.11....",
         "...11...11...",
         "...1.....1...",
         ".............",
     }},
    {"star_winding", [] { return polygon(kStar, true); },
     {
         ".............",
         "......1......",
         "......1......",
         ".....111.....",
         "111111111111.",
         "..111111111..",
         "...1111111...",
         "....11111....",
         "....11111....",
         "...11...11...",
         "...1.....1...",
         ".............",
     }},
    {"circle_5", [] { return filled({1, 1, 5, 5, 0, 360 * 64}, true); },
     {
         ".......",
         ".......",
         "..1111.",
         "..1111.",
         "..1111.",
         "..1111.",
         ".......",
     }},
    {"ellipse_9x5", [] { return filled({1, 1, 9, 5, 0, 360 * 64}, true); },
     {
         "...........",
         "...........",
         "..11111111.",
         "..11111111.",
         "..11111111.",
         "..11111111.",
         "...........",
     }},
    // Thin whole ellipses: a box of even width steps sideways at the top,
    // a tie goes inward, a flat walk runs along the middle row to the side.
    {"thin_ellipse_2x9", [] { return thin_ellipse({1, 1, 2, 9, 0, 360 * 64}); },
     {
         ".....",
         ".111.",
         ".1.1.",
         ".1.1.",
         ".1.1.",
         ".1.1.",
         ".1.1.",
         ".1.1.",
         ".1.1.",
         ".1.1.",
         ".111.",
         ".....",
     }},
    {"thin_ellipse_5x5", [] { return thin_ellipse({1, 1, 5, 5, 0, 360 * 64}); },
     {
         "........",
         "...11...",
         "..1..1..",
         ".1....1.",
         ".1....1.",
         "..1..1..",
         "...11...",
         "........",
     }},
    {"thin_ellipse_12x2", [] { return thin_ellipse({1, 1, 12, 2, 0, 360 * 64}); },
     {
         "...............",
         "..11111111111..",
         ".1...........1.",
         "..11111111111..",
         "...............",
     }},
    {"thin_ellipse_3x8", [] { return thin_ellipse({1, 1, 3, 8, 0, 360 * 64}); },
     {
         "......",
         "..11..",
         "..11..",
         ".1..1.",
         ".1..1.",
         ".1..1.",
         ".1..1.",
         ".1..1.",
         "..11..",
         "..11..",
         "......",
     }},
    // Parts of thin ellipses: each end's pixel is drawn; the top pixel of
    // an even width belongs to the quadrant left of it, and a column before
    // an odd width's first is the gap at the axis; a long sweep whose ends
    // share a pixel is the whole ellipse.
    {"thin_arc_ends_by_row_and_column", [] { return thin_arc({1, 1, 10, 10, 1920, 6400}); },
     {
         ".............",
         "....11111....",
         "...1.....1...",
         "..........1..",
         "...........1.",
         ".............",
         ".............",
         ".............",
         ".............",
         ".............",
         ".............",
         ".............",
         ".............",
     }},
    {"thin_arc_end_at_shared_top", [] { return thin_arc({1, 1, 10, 8, 0, 5568}); },
     {
         ".............",
         ".......11....",
         ".........1...",
         "..........1..",
         "...........1.",
         "...........1.",
         ".............",
         ".............",
         ".............",
         ".............",
         ".............",
     }},
    {"thin_arc_start_in_axis_gap", [] { return thin_arc({1, 1, 9, 7, 5632, 1280}); },
     {
         "............",
         ".....1......",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
     }},
    {"thin_arc_ends_on_one_pixel", [] { return thin_arc({1, 1, 13, 11, 2623, 22856}); },
     {
         "................",
         ".....111111.....",
         "....1......1....",
         "...1........1...",
         "..1..........1..",
         ".1............1.",
         ".1............1.",
         ".1............1.",
         ".1............1.",
         "..1..........1..",
         "...1........1...",
         "....1......1....",
         ".....111111.....",
         "................",
     }},
    // Thin dashed arcs: one dash unit a pixel from angle1's end; a whole
    // double-dashed ellipse from the second quadrant stops a pixel short.
    {"thin_double_dashed_ellipse_one_short", [] { return thin_dashed_arc({1, 1, 12, 10, 7040, 23040}, kDouble, {{2, 3}, 0}); },
     {
         "...............",
         ".....1.122.....",
         "...21.....21...",
         "..2.........1..",
         "..2.........2..",
         ".1...........2.",
         ".1...........2.",
         ".2...........1.",
         "..2.........1..",
         "..2.........2..",
         "...11.....22...",
         ".....22211.....",
         "...............",
     }},
    {"thin_dashed_arc_from_angle1", [] { return thin_dashed_arc({1, 1, 12, 10, 1920, 12800}, kOnOff, {{3, 2}, 1}); },
     {
         "...............",
         ".......111.....",
         "...11..........",
         "..1.........1..",
         "............1..",
         "...............",
         ".1.............",
         ".1.............",
         "..1............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"pie", [] { return filled({1, 1, 10, 10, 30 * 64, 120 * 64}, true); },
     {
         "............",
         "......1.....",
         "...111111...",
         "..11111111..",
         "...1111111..",
         ".....111....",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
     }},
    {"chord", [] { return filled({1, 1, 10, 10, 30 * 64, 120 * 64}, false); },
     {
         "............",
         "......1.....",
         "...111111...",
         "..11111111..",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
     }},
    // A centre a hair outside the exact edge lies inside X's rounded one.
    {"pie_rounded_edge", [] { return filled({1, 1, 13, 7, 3078, -5168}, true); },
     {
         "................",
         "................",
         "............1...",
         "..........1111..",
         ".........11111..",
         ".........11111..",
         "............11..",
         "................",
         "................",
         "................",
         "................",
         "................",
     }},
    // A box of odd height: a slice that passes neither horizontal loses
    // the row above the centre.
    {"pie_odd_height_above_centre", [] { return filled({1, 1, 9, 9, 10 * 64, 90 * 64}, true); },
     {
         "............",
         "............",
         ".....1111...",
         "......1111..",
         "......1111..",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
     }},
    // A centre a hair outside the exact chord lies inside X's rounded one.
    {"chord_rounded_line", [] { return filled({1, 1, 9, 14, 16473, -12758}, false); },
     {
         "............",
         "............",
         "....1111....",
         "...11111....",
         "..111111....",
         "..111111....",
         "..11111.....",
         "..11111.....",
         ".111111.....",
         "..11111.....",
         "..1111......",
         "..1111......",
         "..1111......",
         "...111......",
         "....1.......",
         "............",
         "............",
     }},
    // The chord's own end, the top point, lies inside X's rounded line.
    {"chord_rounded_past_its_end", [] { return filled({1, 1, 12, 10, 90 * 64, 15178}, false); },
     {
         "...............",
         ".......1.......",
         "....1111.......",
         "...111111......",
         "..1111111......",
         "..11111111.....",
         ".1111111111....",
         "..111111111....",
         "..1111111111...",
         "...111111111...",
         "....1111111....",
         "...............",
         "...............",
     }},
    // Between quarter turns the line stays exact: its end, the top point,
    // is a tie and out.
    {"chord_between_quarter_turns", [] { return filled({1, 1, 6, 4, 90 * 64, 90 * 64}, false); },
     {
         "............",
         "............",
         "..1.........",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
         "............",
     }},
    {"wide_arc", [] { return wide_arc({2, 2, 8, 8, 0, 270 * 64}, 2); },
     {
         "............",
         "......1.....",
         "...111111...",
         "..1111.111..",
         "..11.....11.",
         "..11.....11.",
         ".11.........",
         "..11........",
         "..11........",
         "..1111......",
         "...111......",
         "............",
     }},
    // Centres exactly half the width from the curve, on the axes: in where
    // the band lies to their right or below them.
    {"wide_ellipse_edges", [] { return wide_arc({3, 3, 8, 4, 0, 360 * 64}, 4); },
     {
         "..............",
         ".......1......",
         "...111111111..",
         "..11111111111.",
         "..11111111111.",
         ".111111111111.",
         "..11111111111.",
         "..11111111111.",
         "...111111111..",
         "..............",
     }},
    // Butt ends along the horizontal axis: the row of the centre lies on
    // both and the arc above them.
    {"wide_ellipse_axis_ends", [] { return wide_arc({2, 2, 12, 8, 0, 180 * 64}, 3); },
     {
         ".................",
         ".....1111111.....",
         "...11111111111...",
         "..1111111111111..",
         ".11111.....11111.",
         ".111.........111.",
         ".................",
         ".................",
     }},
    // An end on the long axis of a thin ellipse: inside the centre of
    // curvature the band goes on across the axis.
    {"wide_ellipse_end_across_axis", [] { return wide_arc({2, 1, 2, 13, -18816, -21504}, 2); },
     {
         "......",
         "..1...",
         "..111.",
         "..111.",
         "..111.",
         "..111.",
         "..111.",
         "..111.",
         "..111.",
         "..111.",
         "..111.",
         "..111.",
         "..111.",
         "..111.",
         "..111.",
         "......",
     }},
    // A line wider than its circle: the normals over the sweep reach through
    // the centre into the opposite wedge.
    {"wide_circle_past_centre", [] { return wide_arc({4, 4, 2, 2, 1000, 4000}, 8); },
     {
         "............",
         "......11....",
         "......111...",
         "......1111..",
         "......111...",
         "............",
         "...11.......",
         "...11.......",
         "............",
         "............",
     }},
    // Round ends are half discs past the butt ends: the first one's other
    // half would cover the hole and the dashes beside it.
    {"double_dashed_arc_round", [] { return double_dashed_arc({3, 3, 7, 7, 5804, 18880}, 6, kRound); },
     {
         "..............",
         "....11111.....",
         "..11111111....",
         "..1111111111..",
         ".111111111111.",
         ".222111111111.",
         ".222221111111.",
         ".222221222211.",
         ".222211222222.",
         ".222111122222.",
         "..2111112222..",
         "..1111112222..",
         "....111112....",
         "..............",
     }},
    {"thin_line", [] { return line({{0, 0}, {11, 4}}, 0, kButt, kMiter); },
     {
         "11..........",
         "..111.......",
         ".....11.....",
         ".......111..",
         "..........11",
     }},
    {"wide_butt", [] { return line({{2, 2}, {9, 6}}, 3, kButt, kMiter); },
     {
         "............",
         "...1........",
         "..1111......",
         "..11111.....",
         "...111111...",
         ".....11111..",
         "......111...",
         "........1...",
         "............",
     }},
    {"wide_round", [] { return line({{2, 2}, {9, 6}}, 3, kRound, kMiter); },
     {
         "............",
         ".111........",
         ".11111......",
         ".111111.....",
         "...111111...",
         ".....111111.",
         "......11111.",
         "........111.",
         "............",
     }},
    {"wide_projecting", [] { return line({{2, 2}, {9, 6}}, 3, kProjecting, kMiter); },
     {
         "............",
         ".111........",
         ".11111......",
         ".111111.....",
         "...111111...",
         ".....111111.",
         "......11111.",
         "........111.",
         "............",
     }},
    {"join_miter", [] { return line(kVee, 3, kButt, kMiter); },
     {
         ".....1.....",
         "....111....",
         "....111....",
         "...11111...",
         "...11111...",
         "..1111111..",
         "..111.111..",
         ".1111.1111.",
         ".111...111.",
         "1111...1111",
         ".11.....1..",
         "...........",
     }},
    {"join_round", [] { return line(kVee, 3, kButt, kJoinRound); },
     {
         "...........",
         "....111....",
         "....111....",
         "...11111...",
         "...11111...",
         "..1111111..",
         "..111.111..",
         ".1111.1111.",
         ".111...111.",
         "1111...1111",
         ".11.....1..",
         "...........",
     }},
    {"join_bevel", [] { return line(kVee, 3, kButt, kBevel); },
     {
         "...........",
         "...........",
         "....111....",
         "...11111...",
         "...11111...",
         "..1111111..",
         "..111.111..",
         ".1111.1111.",
         ".111...111.",
         "1111...1111",
         ".11.....1..",
         "...........",
     }},
    {"thin_dashes", [] { return line({{0, 1}, {12, 1}}, 0, kButt, kMiter, kOnOff, {{2, 1}, 0}); },
     {
         ".............",
         "11.11.11.11.1",
         ".............",
     }},
    {"double_dashes", [] { return line({{1, 3}, {11, 7}}, 2, kButt, kMiter, kDouble, {{3, 1}, 1}); },
     {
         ".............",
         ".............",
         ".............",
         ".111.........",
         ".112111......",
         "....11121....",
         "......121112.",
         ".........11..",
         ".............",
         ".............",
     }},
    // The dash's fraction left at the corner (of 11.18) is dropped: the
    // next segment starts a whole dash.
    {"dash_phase_round_corner", [] { return line({{1, 1}, {11, 6}, {11, 13}}, 2, kButt, kMiter, kOnOff, {{3, 3}, 0}); },
     {
         "..............",
         ".111..........",
         ".111..........",
         "...1...1......",
         ".......111....",
         ".......111....",
         "..........11..",
         "..........11..",
         "..........11..",
         "..............",
         "..............",
         "..............",
         "..........11..",
         "..............",
     }},
    // Round ends only at the line's ends, the first under the dashes.
    {"double_dashes_round", [] { return line({{3, 3}, {13, 3}}, 5, kRound, kMiter, kDouble, {{3}, 2}); },
     {
         "................",
         "..1122211122222.",
         ".111222111222222",
         ".111222111222222",
         ".111222111222222",
         "..1122211122222.",
         "................",
     }},
    // Double dashes paint a segment at a time. Round joins (but for butt
    // caps) come over the dashes: here the start cap covers the dash beside
    // it, the join the second segment's first dash.
    {"double_dashes_round_join_over", [] { return line({{3, 3}, {12, 3}, {12, 13}}, 5, kRound, kJoinRound, kDouble, {{3}, 2}); },
     {
         "................",
         "..111221112222..",
         ".11111211122222.",
         ".11111211122222.",
         ".11111211122222.",
         "..1112211112221.",
         "..........11111.",
         "..........22222.",
         "..........22222.",
         "..........22222.",
         "..........11111.",
         "..........11111.",
         "..........11111.",
         "..........11111.",
         "..........11111.",
         "...........111..",
     }},
    // With butt caps the round join lies under both segments' dashes.
    {"double_dashes_round_join_under", [] { return line({{2, 3}, {12, 5}, {4, 13}}, 5, kButt, kJoinRound, kDouble, {{4, 2}, 1}); },
     {
         "................",
         "...11...........",
         "...1112211......",
         "..111122111121..",
         "..1112211112211.",
         "..1112211111111.",
         ".....2211111111.",
         ".......2211111..",
         "......1222111...",
         ".....1112221....",
         "....1111122.....",
         "...2111111......",
         "...221111.......",
         "....2211........",
         ".....22.........",
         "................",
     }},
    // Other joins lie under the dashes, and so do the round caps: the end
    // cap under the last segment's dashes.
    {"double_dashes_round_caps_under", [] { return line({{2, 3}, {12, 5}, {4, 13}}, 5, kRound, kBevel, kDouble, {{3}, 0}); },
     {
         "................",
         ".1111...........",
         "1111112221......",
         "1111112221112...",
         "1111122211222...",
         ".1111222111222..",
         ".....222111122..",
         ".......2211112..",
         "......2222111...",
         ".....1122221....",
         "....1111222.....",
         "...2111112......",
         "..2221111.......",
         "..222211........",
         "..22222.........",
         "...222..........",
     }},
    // On-off dashes cut by a corner end square there: no projecting cap
    // where the first dash runs into the corner nor where the next starts.
    {"dash_cut_by_corner_projecting", [] { return line({{2, 3}, {12, 5}, {4, 13}}, 4, kProjecting, kMiter, kOnOff, {{3, 3}, 1}); },
     {
         "................",
         ".11.............",
         ".1111111........",
         "1111111111111...",
         "111111111111....",
         "..1111111111....",
         ".......111111...",
         "........11111...",
         ".......11111....",
         "......11111.....",
         ".....11111......",
         "....11111.......",
         "....1111........",
         ".....11.........",
         "................",
         "................",
     }},
    // Nor a round end where a dash runs into the corner; the next dash
    // starts there with one.
    {"dash_cut_by_corner_round", [] { return line({{2, 3}, {12, 5}, {4, 13}}, 5, kRound, kMiter, kOnOff, {{4, 3}, 0}); },
     {
         "................",
         ".1111...........",
         "11111111.1......",
         "1111111111111...",
         "1111111111111...",
         ".11111111111....",
         ".....11111111...",
         ".......111111...",
         "......1111111...",
         ".....1111111....",
         "....1111111.....",
         "...1111111......",
         "..1111111.......",
         "..111111........",
         "..11111.........",
         "...111..........",
     }},
    // A segment that ends where an off dash does has no join, though the
    // next one starts on.
    {"dash_off_at_corner_no_join", [] { return line({{3, 3}, {13, 3}, {3, 12}}, 5, kButt, kMiter, kOnOff, {{5, 5}, 0}); },
     {
         "................",
         "...11111........",
         "...11111...11...",
         "...11111..111...",
         "...11111.11111..",
         "...11111.111111.",
         ".........11111..",
         "..........111...",
         "....1......1....",
         "...11...........",
         "..1111..........",
         "...1111.........",
         "...1111.........",
         "....11..........",
         "................",
         "................",
     }},
};

class RasterShape : public ::testing::TestWithParam<Shape> {};

TEST_P(RasterShape, GivesXsPixels) {
    const Shape& s = GetParam();
    int h = int(s.expected.size()), w = int(s.expected[0].size());
    EXPECT_TRUE(testsupport::masks_equal(s.expected, mask_of(s.draw(), w, h)));
}

INSTANTIATE_TEST_SUITE_P(, RasterShape, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
