// The program's icon, drawn in code from one description so that the window
// manager's icon (_NET_WM_ICON), the Windows .ico and the desktop theme's
// PNGs and SVG are the same picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The sizes the icon is made in: those of desktop themes, software centres
// and Windows' icon views.
constexpr int kKpIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The ones a window offers its window manager, which scales from them.
constexpr int kKpWindowIconSizes[] = {16, 32, 48};

// size x size pixels, rows top to bottom, each 0xAARRGGBB with straight
// (not premultiplied) alpha; empty for a size that is not in kKpIconSizes.
std::vector<std::uint32_t> kp_icon_argb(int size);

// The same shapes as a scalable SVG document.
std::string kp_icon_svg();
