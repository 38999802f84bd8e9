// End-to-end tests of a window on the private X server (Linux only): the
// window found by its title, its pixels read back with XGetImage, client
// messages sent to it, and xdotool for real pointer and keyboard input.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "private_display.h"

namespace testsupport {

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;  // outer position on the screen, size
};

// The private display of this test program, exported as DISPLAY so that the
// programs a test starts (procslice, xdotool, Wine) use it too.
const std::string& test_display();

class Screen {
public:
    Screen();  // connects to test_display()
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // A viewable window with this exact title, waited for up to timeout_s;
    // 0 when none appears. With pid > 0 only a window whose _NET_WM_PID is pid
    // counts (Wine sets it; libX11 programs of ours do not).
    unsigned long find_window(const std::string& title, double timeout_s, int pid = 0);
    bool window_exists(unsigned long window);
    WindowGeometry geometry(unsigned long window);
    // 0x00RRGGBB words, row-major, of the rectangle in window coordinates.
    std::vector<uint32_t> pixels(unsigned long window, int x, int y, int w, int h);
    uint32_t pixel(unsigned long window, int x, int y);
    // Waits up to timeout_s for the pixel to become rgb; returns the last one read.
    uint32_t wait_pixel(unsigned long window, int x, int y, uint32_t rgb, double timeout_s = 5);
    // Paints a rectangle into the window from this connection, as another
    // client could: it stays until the program redraws that part.
    void paint_mark(unsigned long window, int x, int y, int w, int h, uint32_t rgb);
    // Covers a rectangle of the window with a window of this connection and
    // uncovers it again, so that the server sends the window an Expose for it.
    void expose_area(unsigned long window, int x, int y, int w, int h);
    // A client message of the named type whose first data word is the named
    // atom, as a window manager sends WM_PROTOCOLS / WM_DELETE_WINDOW.
    void send_client_message(unsigned long window, const std::string& type, const std::string& atom);

private:
    void* display_ = nullptr;
};

// Runs xdotool with these arguments on the private display; true on status 0.
bool xdotool(const std::vector<std::string>& args);
// Moves the pointer to (x, y) of the window and clicks button 1 there.
bool click(unsigned long window, int x, int y);
// Types text (xdotool type) or presses named keys (xdotool key).
bool type_text(const std::string& text);
bool press_keys(const std::vector<std::string>& keys);

}  // namespace testsupport
