// Window screenshots as PNG files. The encoder needs no compression library:
// the scan lines go into stored deflate blocks of a plain zlib stream.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kelp/kpx.h"

// Writes an 8-bit RGB PNG of width x height pixels; `rgb` holds the rows top
// to bottom, three bytes (red, green, blue) per pixel. False with `err` set
// (with the system's reason) when the file cannot be written whole; no
// partial file is left behind.
bool kp_write_png_rgb(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgb, std::string& err);

// The bytes of an 8-bit RGBA PNG; `rgba` holds the rows top to bottom, four
// bytes (red, green, blue, alpha) per pixel, width * height of them.
std::vector<uint8_t> kp_png_rgba(int width, int height, const std::vector<uint8_t>& rgba);

// Captures `window` and writes it with kp_write_png_rgb. A capture that is
// still entirely black is retried (three attempts, 300 ms apart). `width` and
// `height` serve only when the window's attributes cannot be read. The caller
// holds the display lock.
bool kp_screenshot_window(Display* display, Window window, int width, int height,
                          const std::string& path, std::string& err);
