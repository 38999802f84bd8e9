// The X error handler: expected failures (a read-back of a window that is
// partly off screen, a font that is not there) come back as null results,
// every other error still reaches the handler that was there before.
#include <gtest/gtest.h>  // before the X headers, whose None clashes with it

#include "kelp/style.h"
#include "kelp/xerror.h"

#include "xcanvas.h"

namespace {

int g_passed_on = 0;
int g_passed_on_request = 0;

int count_error(Display*, XErrorEvent* e) {
    ++g_passed_on;
    g_passed_on_request = e->request_code;
    return 0;
}

}  // namespace

TEST(XErrors, ExpectedFailuresReturnNullAndOthersReachThePreviousHandler) {
    testsupport::XCanvas canvas;
    XCANVAS_OPEN(canvas, 8, 8);
    XSetErrorHandler(count_error);
    kp_tolerate_x_errors();
    kp_tolerate_x_errors();  // once only: the previous handler stays ours

    int sw = KPXDisplayWidth(canvas.display, canvas.screen);
    Window win = testsupport::map_test_window(canvas.display, sw - 20, 0, 100, 40, 0);
    EXPECT_EQ(XGetImage(canvas.display, win, 0, 0, 100, 40, AllPlanes, ZPixmap), nullptr);
    EXPECT_EQ(kp_last_x_error(), 8);  // BadMatch
    EXPECT_EQ(xf::load_font_cached(canvas.display, "-nosuch-font-*-*-*-*-*-*-*-*-*-*-*-*"), nullptr);
    XSync(canvas.display, False);
    EXPECT_EQ(g_passed_on, 0);

    XSetForeground(canvas.display, canvas.gc, 0);
    XFillRectangle(canvas.display, Window(0x7fffff), canvas.gc, 0, 0, 1, 1);  // no such drawable
    XSync(canvas.display, False);
    EXPECT_EQ(g_passed_on, 1);
    EXPECT_EQ(g_passed_on_request, 70);  // PolyFillRectangle
    XDestroyWindow(canvas.display, win);
    canvas.close();
}
