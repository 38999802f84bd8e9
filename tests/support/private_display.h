// A display of the test's own, for tests that read windows back: on the one
// shared X server windows of parallel tests may overlap and hide each other.
#pragma once
#include <string>

namespace testsupport {

// Linux: starts a private Xvfb (once per process, stopped at exit) and
// returns its name, e.g. ":57"; empty when it cannot be started. Windows:
// empty, the window layer keeps every window in its own back buffer.
std::string private_display();
// The screen size of the private Xvfb (1280 x 1024 unless set); to be set
// before the first private_display().
void set_private_screen(int width, int height);
// The font path of the private Xvfb ("built-ins" unless set), as -fp takes
// it; to be set before the first private_display().
void set_private_font_path(const std::string& path);

}  // namespace testsupport
