// A private X server per test program, so that parallel test programs never
// see each other's windows and a window read back is never covered by
// another test's window.
#pragma once
#include <string>

namespace testsupport {

// Linux: starts an Xvfb of 1280 x 1024 on a free display the first time it
// is called, exports it as DISPLAY for this process and everything it starts,
// and stops it when the test program ends. Returns the display name (":N").
// Windows: the window layer needs no server; returns "".
const std::string& private_display();

}  // namespace testsupport
