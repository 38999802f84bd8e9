// What the window manager's hints and properties do to a layer window: the
// least size answers WM_GETMINMAXINFO, _NET_WM_ICON becomes the window's
// icons, and the resources tell the system DPI.
#include "posted_window.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using WmHints = PostedWindow;

// Sets hints and properties through Xlib calls, then asks the Win32 window what became of them, by
// window messages, its style and its rectangle. The helpers do the asking: min_max_of() seeds the
// least size with 7 x 9, so a value that comes back unchanged shows that nothing was imposed, and
// icon_of() reduces an icon to its width and one pixel, enough to tell the one-colour icons of
// icon_data() apart. The last test sets nothing and only reads the resource string.
MINMAXINFO min_max_of(HWND hwnd) {
    MINMAXINFO info{};
    info.ptMinTrackSize = POINT{7, 9};  // what the system would have put there
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, LPARAM(&info));
    return info;
}

// _NET_WM_ICON data: each size as width, height and ARGB pixels of one colour.
std::vector<long> icon_data(std::initializer_list<std::pair<int, uint32_t>> sizes) {
    // Xlib takes format 32 data as an array of long, hence the element type. A 16 pixel icon
    // becomes 2 + 16 * 16 = 258 entries, and further sizes follow directly behind it.
    std::vector<long> data;
    for (auto [size, argb] : sizes) {
        data.push_back(size);
        data.push_back(size);
        data.insert(data.end(), size_t(size * size), long(argb));
    }
    return data;
}

// The length passed is the number of longs, not bytes. Replacing means that the sizes of an
// earlier call do not linger in the property.
void set_icon(Display* d, Window w, const std::vector<long>& data) {
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), XInternAtom(d, "CARDINAL", False), 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
}

// The icon's width and its top-left pixel (ARGB), or 0, 0 without one.
std::pair<int, uint32_t> icon_of(HWND hwnd, WPARAM which) {
    // The icon stays the window's own, so it is not destroyed here. The two bitmaps from
    // GetIconInfo are copies that belong to the caller and are deleted below.
    HICON icon = HICON(SendMessageW(hwnd, WM_GETICON, which, 0));
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {0, 0};
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    // A negative height asks for rows from the top down, which makes px[0] the top-left pixel
    // rather than the bottom-left one.
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel fills one uint32_t and rows need no padding, so width times height
    // elements are enough.
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> px(size_t(bm.bmWidth) * size_t(bm.bmHeight));
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, UINT(bm.bmHeight), px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {bm.bmWidth, px.empty() ? 0 : px[0]};
}

}  // namespace

TEST_F(WmHints, LeastSizeIsTheLeastOuterSizeOfTheClientArea) {
    EXPECT_EQ(min_max_of(hwnd_).ptMinTrackSize.x, 7) << "no hints: the system's own limit";
    XSizeHints hints{};
    hints.flags = PMinSize;
    hints.min_width = 300;
    hints.min_height = 200;
    XSetWMNormalHints(d_, w_, &hints);
    // The hint speaks of the client area while Windows limits the whole window, so the expected
    // value is 300 x 200 with the frame added.
    SIZE outer = x11w::outer_size(hwnd_, 300, 200);
    MINMAXINFO info = min_max_of(hwnd_);
    EXPECT_EQ(info.ptMinTrackSize.x, outer.cx);
    EXPECT_EQ(info.ptMinTrackSize.y, outer.cy);
    EXPECT_GT(outer.cx, 300) << "the frame comes on top of the client area";
    // min_width and min_height still hold 300 and 200; only the flag is gone, so this shows that
    // the flags decide.
    hints.flags = PSize;  // a new set of hints without a least size drops it
    XSetWMNormalHints(d_, w_, &hints);
    EXPECT_EQ(min_max_of(hwnd_).ptMinTrackSize.x, 7);
}

// Fullscreen as a window manager makes it: no frame, the whole screen.
TEST_F(WmHints, NetWmStateFullscreenCoversTheScreenWithoutAFrame) {
    Atom state = XInternAtom(d_, "_NET_WM_STATE", False), atom = XInternAtom(d_, "ATOM", False);
    // A long, not an Atom, because the property is passed in format 32.
    long other = long(XInternAtom(d_, "_NET_WM_STATE_ABOVE", False));
    XChangeProperty(d_, w_, state, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&other), 1);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CAPTION) << "another state changes nothing";
    long fullscreen = long(XInternAtom(d_, "_NET_WM_STATE_FULLSCREEN", False));
    // Replaces the list, so fullscreen is now the only state in it.
    XChangeProperty(d_, w_, state, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&fullscreen), 1);
    EXPECT_FALSE(GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CAPTION);
    RECT r{};
    GetWindowRect(hwnd_, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    // The same call that added a frame in the test above must now return the client size
    // unchanged.
    SIZE outer = x11w::outer_size(hwnd_, 300, 200);
    EXPECT_EQ(outer.cx, 300) << "no frame";
    EXPECT_EQ(outer.cy, 200);
}

TEST_F(WmHints, NetWmIconGivesTheSmallAndTheBigIconTheNearestSizes) {
    const uint32_t red = 0xFFC83C1Eu, green = 0xFF3CA03Cu, blue = 0xFF1E78C8u;
    set_icon(d_, w_, icon_data({{16, red}, {32, green}, {48, blue}}));
    int small = GetSystemMetrics(SM_CXSMICON), big = GetSystemMetrics(SM_CXICON);
    // The expected icons below hold only for system sizes of 16 and 32, so the test stops here on
    // any others.
    ASSERT_EQ(small, 16);
    ASSERT_EQ(big, 32);
    EXPECT_EQ(icon_of(hwnd_, ICON_SMALL), std::make_pair(16, red));
    EXPECT_EQ(icon_of(hwnd_, ICON_BIG), std::make_pair(32, green));
    set_icon(d_, w_, icon_data({{48, blue}}));  // replaced: one size serves both
    EXPECT_EQ(icon_of(hwnd_, ICON_SMALL), std::make_pair(48, blue));
    EXPECT_EQ(icon_of(hwnd_, ICON_BIG), std::make_pair(48, blue));
}

TEST_F(WmHints, BrokenIconDataAndOtherPropertiesChangeNothing) {
    const uint32_t red = 0xFFC83C1Eu;
    set_icon(d_, w_, icon_data({{16, red}}));
    // A whole 32 pixel icon takes 2 + 1024 = 1026 entries; this one ends at 1025 while its header
    // still promises all the pixels.
    std::vector<long> cut = icon_data({{32, 0xFF000000u}});
    cut.resize(cut.size() - 1);  // one pixel short
    set_icon(d_, w_, cut);
    // A negative width with a few entries behind it, then a property with no data: neither may
    // remove the red icon set first.
    set_icon(d_, w_, {-4, 4, 0, 0});
    set_icon(d_, w_, {});
    EXPECT_EQ(icon_of(hwnd_, ICON_SMALL), std::make_pair(16, red));
    const char name[] = "procslice";
    EXPECT_EQ(XChangeProperty(d_, w_, XInternAtom(d_, "WM_CLIENT_MACHINE", False), XInternAtom(d_, "STRING", False),
                              8, PropModeReplace, reinterpret_cast<const unsigned char*>(name), 9),
              1);
    // Writable arrays, because XClassHint holds plain char pointers.
    char res_name[] = "procslice", res_class[] = "Procslice";
    XClassHint hint{res_name, res_class};
    EXPECT_EQ(XSetClassHint(d_, w_, &hint), 1);
    // Window 0 with no data: the call must still return 1 and leave this window's icon alone.
    EXPECT_EQ(XChangeProperty(d_, 0, XInternAtom(d_, "_NET_WM_ICON", False), 0, 32, PropModeReplace, nullptr, 0), 1);
    EXPECT_EQ(icon_of(hwnd_, ICON_SMALL), std::make_pair(16, red));
}

TEST_F(WmHints, ResourcesTellTheSystemDpiAsXftDpi) {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    char expected[32];
    // At 96 DPI, for example, the whole string is "Xft.dpi:", a tab, "96" and a newline; the
    // comparison is exact, so any further resource would fail it.
    std::snprintf(expected, sizeof expected, "Xft.dpi:\t%d\n", dpi);
    ASSERT_NE(XResourceManagerString(d_), nullptr);
    EXPECT_STREQ(XResourceManagerString(d_), expected);
}
