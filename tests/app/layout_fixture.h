// A real window with the application's layout built in it, fresh for every
// test: the X server of the test program on Linux, the window layer itself
// on Windows.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/actions.h"
#include "app/layout.h"
#include "app/percpu_view.h"
#include "app/run_state.h"
#include "app/view.h"
#include "kelp/design.h"
#include "kelp/themes.h"
#include "private_display.h"

class AppWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_display = XOpenDisplay(testsupport::private_display().c_str());
        ASSERT_NE(g_display, nullptr);
        int screen = KPXDefaultScreen(g_display);
        g_window = XCreateSimpleWindow(g_display, KPXRootWindow(g_display, screen), 20, 20, 960, 680, 1,
                                       KPXBlackPixel(g_display, screen), KPXWhitePixel(g_display, screen));
        XSelectInput(g_display, g_window, ExposureMask | StructureNotifyMask);
        XMapWindow(g_display, g_window);
        g_gc = KPXDefaultGC(g_display, screen);
        wait_viewable();
    }

    void SetUp() override { rebuild(nullptr); }

    void TearDown() override {
        if (g_percpu_view) do_switch_view();
        kp_theme_active_ref() = nullptr;
        g_theme = nullptr;
        xf::render_mode_state() = 0;
    }

    // A new set of widgets (the old ones are simply left behind, as the
    // program never frees its widgets) and a run state as at start-up.
    static void rebuild(const KpTheme* theme) {
        g_theme = theme;
        kp_theme_active_ref() = theme;
        registries().push_back(build_layout(KPXDefaultScreen(g_display)));
        bind_buttons();
        g_tracking = false;
        g_live = false;
        reset_run_state();
        std::memset(g_prev_cpu, 0, sizeof g_prev_cpu);
        xf::retained_scene() = xf::RetainedScene{};
        xf::note_window_size(0, 0);  // asked of the server at the next drawing
        xf::render_mode_state() = 0;
    }

    static std::vector<std::unique_ptr<SStyle_Manager>>& registries() {
        static std::vector<std::unique_ptr<SStyle_Manager>> kept;
        return kept;
    }

    static void wait_viewable() {
        for (int i = 0; i < 200; ++i) {
            XWindowAttributes a;
            XSync(g_display, False);
            while (XPending(g_display)) {
                XEvent ev;
                XNextEvent(g_display, &ev);
            }
            if (XGetWindowAttributes(g_display, g_window, &a) && a.map_state == IsViewable) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // 0x00RRGGBB pixels of a rectangle of the window.
    static std::vector<uint32_t> read_pixels(int x, int y, int w, int h) {
        XSync(g_display, False);
        std::vector<uint32_t> out;
        XImage* img = XGetImage(g_display, g_window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!img) return out;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) out.push_back(uint32_t(XGetPixel(img, col, row)) & 0xffffffu);
        XDestroyImage(img);
        return out;
    }
    static uint32_t pixel_at(int x, int y) {
        std::vector<uint32_t> p = read_pixels(x, y, 1, 1);
        return p.empty() ? 0xff000000u : p[0];
    }

    // What an action prints on stdout.
    static std::string stdout_of(const std::function<void()>& action) {
        ::testing::internal::CaptureStdout();
        action();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
};
