// Benchmark, not a test, run only with PROCSLICE_BENCH=1: the longest calls
// a drawing request can make now that coordinates are 16 bits, lines and
// arcs across the whole coordinate range in every style that walks their
// length. Prints the time of each; asserts nothing about them.
#include <chrono>
#include <climits>
#include <cstdio>

#include "bench.h"
#include "pixmap_canvas.h"

using namespace testsupport;

namespace {

class DrawBench : public PixmapCanvas {};

template <class Call>
void time_it(const char* what, Call call) {
    auto start = std::chrono::steady_clock::now();
    call();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-52s %9.3f ms\n", what, ms);
}

TEST_F(DrawBench, WorstCasesAcrossTheCoordinateRange) {
    SKIP_UNLESS_BENCH();
    char one[] = {1};
    XSetDashes(dpy, gc, 0, one, 1);
    struct Style {
        const char* name;
        unsigned width;
        int style, cap;
    } styles[] = {
        {"thin solid", 0, LineSolid, CapButt},       {"thin on-off dash 1", 0, LineOnOffDash, CapButt},
        {"width 2 on-off dash 1", 2, LineOnOffDash, CapButt}, {"width 2 double dash 1 round", 2, LineDoubleDash, CapRound},
        {"width 9 double dash 1 projecting", 9, LineDoubleDash, CapProjecting},
    };
    for (const Style& s : styles) {
        XSetLineAttributes(dpy, gc, s.width, s.style, s.cap, JoinRound);
        std::string what = std::string(s.name) + ", int range";
        time_it(what.c_str(), [&] { XDrawLine(dpy, pix, gc, INT_MIN + 32768, INT_MIN + 32768, INT_MAX - 32768, INT_MAX - 32768); });
        what = std::string(s.name) + ", 16-bit diagonal";
        time_it(what.c_str(), [&] { XDrawLine(dpy, pix, gc, -32768, -32768, 32767, 32767); });
        XPoint zigzag[] = {{-32768, -32768}, {32767, 32767}, {-32768, 32767}, {32767, -32768}};
        what = std::string(s.name) + ", 16-bit zigzag";
        time_it(what.c_str(), [&] { XDrawLines(dpy, pix, gc, zigzag, 4, CoordModeOrigin); });
    }
    XSetLineAttributes(dpy, gc, 9, LineSolid, CapButt, JoinMiter);
    time_it("width 9 arc of the 16-bit box", [&] { XDrawArc(dpy, pix, gc, -32768, -32768, 65535, 65535, 0, 360 * 64); });
    time_it("filled arc of the 16-bit box", [&] { XFillArc(dpy, pix, gc, -32768, -32768, 65535, 65535, 45, 300 * 64); });
    XPoint far[] = {{-32768, -32768}, {32767, 32767}, {32767, -32768}, {-32768, 32767}};
    time_it("polygon across the 16-bit range", [&] { XFillPolygon(dpy, pix, gc, far, 4, Complex, CoordModeOrigin); });
    std::fflush(stdout);
}

}  // namespace
