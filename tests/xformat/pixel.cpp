// A TrueColor pixel and its three 8-bit channels, both ways.
#include <gtest/gtest.h>

#include "xformat/pixel.h"

namespace {

TEST(Pixel, ChannelsPackAsRedGreenBlueFromTheHighByte) {
    const struct {
        unsigned r, g, b;
        unsigned long pixel;
    } cases[] = {
        {0, 0, 0, 0x000000}, {255, 255, 255, 0xffffff}, {0x12, 0x34, 0x56, 0x123456},
        {255, 0, 0, 0xff0000}, {0, 255, 0, 0x00ff00},     {0, 0, 255, 0x0000ff},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xformat::pixel_of(c.r, c.g, c.b), c.pixel);
        EXPECT_EQ(xformat::red_of(c.pixel), c.r);
        EXPECT_EQ(xformat::green_of(c.pixel), c.g);
        EXPECT_EQ(xformat::blue_of(c.pixel), c.b);
    }
    EXPECT_EQ(xformat::pixel_of(0x1ff, 0x100, 0x101), 0xff0001ul) << "a channel keeps its low 8 bits";
    EXPECT_EQ(xformat::red_of(0xff123456ul), 0x12u) << "the byte above red is no channel";
}

}  // namespace
