// Prints what one key costs in a text entry that already holds 10, 1,000 or
// 100,000 characters: the key itself and the draw that follows it, for a key
// typed at the end, one typed in the middle and a BackSpace. The cost should
// grow with the length at most linearly, never with its square.
// A benchmark, not a test: it prints figures and asserts nothing.
#include <chrono>
#include <cstdio>
#include <string>

#include "kelp/entry.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Key {
    const char* name;
    KeySym sym;
    const char* text;
    bool middle;  // the caret in the middle of the text first
};

const Key kKeys[] = {
    {"type at the end", XK_1, "1", false},
    {"type in the middle", XK_1, "1", true},
    {"BackSpace in the middle", XK_BackSpace, "", true},
};

// Microseconds per key and draw, over `keys` keys after one warm-up.
double per_key_us(GtkEntry& e, const Key& k, int keys) {
    auto one = [&] {
        if (k.middle) e.cursor = e.anchor = int(e.text.size() / 2);
        e.on_key(k.sym, k.text);
        e.draw();
    };
    one();
    XSync(e.display, False);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < keys; ++i) one();
    XSync(e.display, False);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / keys;
}

}  // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bench_entry_keys: cannot open display\n");
        return 1;
    }
    int screen = KPXDefaultScreen(d);
    Window root = KPXRootWindow(d, screen);
    Pixmap pixmap = XCreatePixmap(d, root, 200, 60, unsigned(KPXDefaultDepth(d, screen)));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    SStyle_Manager styles(d, pixmap, screen, gc);
    styles.add_style_ex("bench", {250, 250, 240}, {230, 230, 220}, {0, 0, 200}, {0, 0, 0}, 0, 1, "fixed");
    std::printf("entry 60 x 34, font fixed: microseconds per key, key and draw\n");
    std::printf("%-26s %12s %12s %12s\n", "", "10 chars", "1,000 chars", "100,000 chars");
    for (const Key& k : kKeys) {
        std::printf("%-26s", k.name);
        for (int length : {10, 1000, 100000}) {
            GtkEntry e(d, screen, pixmap, gc, &styles, 10, 10, 60, 34);
            e.style_name = "bench";
            e.focused = true;
            e.set_text(std::string(size_t(length), '8'));
            std::printf(" %12.1f", per_key_us(e, k, length > 1000 ? 50 : 500));
        }
        std::printf("\n");
    }
    std::fflush(stdout);
    XCloseDisplay(d);
    return 0;
}
