// Colours: pixels are 0x00RRGGBB of one TrueColor visual; names come from
// a small fixed table, matched exactly.
#include <gtest/gtest.h>

#include "x11_win32.h"

// Each 16-bit channel is cut to its high byte: 0x12ab, 0x34cd and 0x56ef leave 0x12, 0x34 and
// 0x56, which make 0x123456. A channel of 0x00ff therefore adds nothing.
TEST(ColorAlloc, PixelIsTheHighByteOfEachChannel) {
    struct Case {
        unsigned short r, g, b;
        unsigned long pixel;
    } cases[] = {
        {0xffff, 0x8000, 0x00ff, 0xff8000},
        {0, 0, 0, 0},
        {0xffff, 0xffff, 0xffff, 0xffffff},
        {0x12ab, 0x34cd, 0x56ef, 0x123456},
    };
    for (const Case& c : cases) {
        XColor col{};
        col.red = c.r;
        col.green = c.g;
        col.blue = c.b;
        EXPECT_EQ(XAllocColor(nullptr, 1, &col), 1);
        EXPECT_EQ(col.pixel, c.pixel);
        EXPECT_EQ(col.red, c.r) << "channels stay as given";
    }
    EXPECT_EQ(XAllocColor(nullptr, 1, nullptr), 0);
}

// The way back puts the byte into both halves of the channel, so 0x12 becomes 0x1212 and 0xff
// reaches the full 0xffff. The low bytes lost in allocation do not return.
TEST(ColorAlloc, QueryRepeatsEachByte) {
    XColor col{};
    col.pixel = 0x123456;
    EXPECT_EQ(XQueryColor(nullptr, 1, &col), 1);
    EXPECT_EQ(col.red, 0x1212);
    EXPECT_EQ(col.green, 0x3434);
    EXPECT_EQ(col.blue, 0x5656);
    col.pixel = 0xff80ff;
    XQueryColor(nullptr, 1, &col);
    EXPECT_EQ(col.red, 0xffff);
    EXPECT_EQ(col.green, 0x8080);
    EXPECT_EQ(XQueryColor(nullptr, 1, nullptr), 0);
}

TEST(ColorAlloc, NamedTableMatchesExactly) {
    struct Case {
        const char* name;
        int status;
        unsigned long pixel;
    } cases[] = {
        {"black", 1, 0x000000},  {"white", 1, 0xffffff},  {"red", 1, 0xff0000},
        {"green", 1, 0x00ff00},  {"blue", 1, 0x0000ff},   {"yellow", 1, 0xffff00},
        {"cyan", 1, 0x00ffff},   {"magenta", 1, 0xff00ff}, {"gray", 1, 0x808080},
        {"grey", 1, 0x808080},   {"orange", 1, 0xffa500}, {"purple", 1, 0x800080},
        {"Orange", 0, 0},        {"#ffa500", 0, 0},       {"navy", 0, 0},
        {"", 0, 0},              {nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        XColor screen{}, exact{};
        // These values must not survive: an unknown name still sets both colours to zero, besides
        // returning status 0.
        screen.pixel = exact.pixel = 0x777777;
        screen.red = 0x1111;
        EXPECT_EQ(XAllocNamedColor(nullptr, 1, c.name, &screen, &exact), c.status)
            << (c.name ? c.name : "(null)");
        EXPECT_EQ(screen.pixel, c.pixel);
        EXPECT_EQ(exact.pixel, c.pixel);
        // 257 is 0x101, so multiplying repeats the byte: 0x80 * 257 is 0x8080.
        EXPECT_EQ(screen.red, ((c.pixel >> 16) & 0xff) * 257);
        EXPECT_EQ(exact.blue, (c.pixel & 0xff) * 257);
    }
    // The screen colour may be null; the exact colour is still filled in.
    XColor only{};
    EXPECT_EQ(XAllocNamedColor(nullptr, 1, "orange", nullptr, &only), 1);
    EXPECT_EQ(only.pixel, 0xffa500u);
}
