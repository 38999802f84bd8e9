// A real window of the layer for tests that post window messages to it, with
// this thread's keyboard state set as a user's fingers would have it.
#pragma once
// gtest first: the Xlib macro None would clash with its internal::None.
#include <gtest/gtest.h>

#include <initializer_list>

#include "internal.h"

class PostedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        d_ = XOpenDisplay(nullptr);
        w_ = XCreateSimpleWindow(d_, 1, 10, 10, 120, 80, 0, 0, 0x123456);
        ASSERT_NE(w_, 0u);
        hwnd_ = x11w::lookup(w_)->hwnd;
        hold({});
        XSync(d_, True);
    }
    void TearDown() override {
        hold({});
        XCloseDisplay(d_);
    }
    // The keys and buttons held down (VK_CAPITAL: toggled on).
    static void hold(std::initializer_list<int> keys) {
        BYTE state[256] = {};
        for (int vk : keys) state[vk] = vk == VK_CAPITAL ? 0x01 : 0x80;
        SetKeyboardState(state);
    }
    Display* d_ = nullptr;
    Window w_ = 0;
    HWND hwnd_ = nullptr;
};
