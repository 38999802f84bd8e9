// A pixel of the one TrueColor visual both builds draw on, as the toolkit
// makes it and the Windows layer reads it: 0x00RRGGBB, 8 bits a channel.
#pragma once

namespace xformat {

constexpr unsigned long pixel_of(unsigned red, unsigned green, unsigned blue) {
    return (unsigned long)(red & 0xff) << 16 | (unsigned long)(green & 0xff) << 8 | (unsigned long)(blue & 0xff);
}
constexpr unsigned red_of(unsigned long pixel) { return unsigned(pixel >> 16) & 0xff; }
constexpr unsigned green_of(unsigned long pixel) { return unsigned(pixel >> 8) & 0xff; }
constexpr unsigned blue_of(unsigned long pixel) { return unsigned(pixel) & 0xff; }

}  // namespace xformat
