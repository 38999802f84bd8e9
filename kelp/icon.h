// The program's icon, drawn in code so that every place that shows it (the
// X window's _NET_WM_ICON, the PNG files of the desktop's icon theme) has the
// same picture: three bars, user, system and idle, on a dark tile.
#pragma once
#include <cstdint>
#include <vector>

// size x size pixels, row-major from the top, as alpha << 24 | red << 16 |
// green << 8 | blue; drawn for 16, 32 and 48, any other positive size works.
std::vector<std::uint32_t> kp_icon_argb(int size);
