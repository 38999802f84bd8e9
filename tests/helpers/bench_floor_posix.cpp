// For the CPU benchmark: the least a program with procslice's window must do
// each interval, written plainly in C. It wakes at the interval, reads the
// cpu line of /proc/stat, prints the frame (the bar and nine share lines, in
// one write) and scrolls a strip chart of the plot's size: the plot moves
// left by XCopyArea and only the newest segment of each series is drawn.
// Usage: helper_bench_floor_posix SECONDS TITLE
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

// procslice's window and the plot box of its graph.
const int kWidth = 960, kHeight = 680;
const int kPlotX = 456, kPlotY = 106, kPlotW = 476, kPlotH = 368;
const int kFrames = 60;  // the history the plot spans
const int kStep = kPlotW / (kFrames - 1);
const int kShares = 9;
const char* const kNames[kShares] = {"user", "nice", "system", "iowait", "irq", "softirq", "steal", "guest", "idle"};
const char kMarks[kShares + 1] = "#n=wisSg.";

bool read_counters(unsigned long long* c) {
    char text[512];
    int fd = open("/proc/stat", O_RDONLY);
    if (fd < 0) return false;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return false;
    text[n] = 0;
    return sscanf(text, "cpu %llu %llu %llu %llu %llu %llu %llu %llu %llu", &c[0], &c[1], &c[2], &c[8], &c[3],
                  &c[4], &c[5], &c[6], &c[7]) == kShares;  // idle, the fourth field, is the last share
}

void shares_between(const unsigned long long* was, const unsigned long long* now, double* pct) {
    double d[kShares], total = 0;
    for (int i = 0; i < kShares; ++i) total += d[i] = now[i] >= was[i] ? double(now[i] - was[i]) : 0;
    for (int i = 0; i < kShares; ++i) pct[i] = total > 0 ? 100.0 * d[i] / total : 0;
}

void print_frame(const double* pct) {
    char out[1024];
    int n = 0, cells = 0;
    out[n++] = '[';
    for (int s = 0; s < kShares; ++s)
        for (int k = int(pct[s] / 2 + 0.5); k > 0 && cells < 50; --k, ++cells) out[n++] = kMarks[s];
    for (; cells < 50; ++cells) out[n++] = '.';
    out[n++] = ']';
    out[n++] = '\n';
    for (int s = 0; s < kShares; ++s) n += snprintf(out + n, sizeof out - size_t(n), "  %-7s %5.1f%%\n", kNames[s], pct[s]);
    if (write(1, out, size_t(n)) < 0) exit(1);
}

struct Chart {
    Display* d;
    Window w;
    GC gc;
    unsigned long background, colors[3];
    int last_y[3];
};

int y_of(double pct) { return kPlotY + kPlotH - 1 - int(pct * (kPlotH - 1) / 100.0 + 0.5); }

void scroll(Chart& c, const double* pct) {
    XCopyArea(c.d, c.w, c.w, c.gc, kPlotX + kStep, kPlotY, kPlotW - kStep, kPlotH, kPlotX, kPlotY);
    XSetForeground(c.d, c.gc, c.background);
    XFillRectangle(c.d, c.w, c.gc, kPlotX + kPlotW - kStep, kPlotY, kStep, kPlotH);
    const double shown[3] = {pct[0], pct[2], pct[8]};
    for (int i = 0; i < 3; ++i) {
        int y = y_of(shown[i]);
        XSetForeground(c.d, c.gc, c.colors[i]);
        XDrawLine(c.d, c.w, c.gc, kPlotX + kPlotW - kStep - 1, c.last_y[i], kPlotX + kPlotW - 1, y);
        c.last_y[i] = y;
    }
    XFlush(c.d);
}

unsigned long rgb(Display* d, unsigned short r, unsigned short g, unsigned short b) {
    XColor c{};
    c.red = r * 257, c.green = g * 257, c.blue = b * 257;
    XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c);
    return c.pixel;
}

double seconds_until(const timespec& t) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(t.tv_sec - now.tv_sec) + double(t.tv_nsec - now.tv_nsec) * 1e-9;
}

void advance(timespec& t, double seconds) {
    long ns = t.tv_nsec + long(seconds * 1e9);
    t.tv_sec += ns / 1000000000L;
    t.tv_nsec = ns % 1000000000L;
}

}  // namespace

int main(int argc, char** argv) {
    double interval = argc > 1 ? atof(argv[1]) : 1.0;
    const char* title = argc > 2 ? argv[2] : "bench-floor";
    Display* d = XOpenDisplay(nullptr);
    if (!d || interval <= 0) return 1;
    Chart c{d, 0, nullptr, WhitePixel(d, DefaultScreen(d)),
            {rgb(d, 0x1E, 0x78, 0xC8), rgb(d, 0xC8, 0x3C, 0x1E), rgb(d, 0x3C, 0xA0, 0x3C)},
            {y_of(0), y_of(0), y_of(0)}};
    c.w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, kWidth, kHeight, 0, 0, c.background);
    XStoreName(d, c.w, title);
    XSelectInput(d, c.w, ExposureMask);
    XGCValues v{};
    v.graphics_exposures = False;
    c.gc = XCreateGC(d, c.w, GCGraphicsExposures, &v);
    XMapWindow(d, c.w);
    XFlush(d);
    unsigned long long was[kShares], now[kShares];
    if (!read_counters(was)) return 1;
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        advance(next, interval);
        for (double left; (left = seconds_until(next)) > 0;) {
            pollfd x{ConnectionNumber(d), POLLIN, 0};
            poll(&x, 1, int(left * 1000) + 1);
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);  // an expose is left blank: the chart fills it as it scrolls
            }
        }
        if (!read_counters(now)) return 1;
        double pct[kShares];
        shares_between(was, now, pct);
        memcpy(was, now, sizeof was);
        print_frame(pct);
        scroll(c, pct);
    }
}
