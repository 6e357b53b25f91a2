// Centring a window on the screen.
#include "ui/center_window.h"

#include "core/result.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// A plain popup window of the given size at 7, 9, destroyed with the test.
class PopupWindow {
public:
    PopupWindow(int width, int height)
    {
        window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 7, 9, width, height, nullptr, nullptr, nullptr,
                                  nullptr);
    }
    ~PopupWindow()
    {
        if (window_)
            ignore(DestroyWindow(window_));
    }
    HWND handle() const { return window_; }
    RECT rect() const
    {
        RECT r = {};
        ignore(GetWindowRect(window_, &r));
        return r;
    }

private:
    HWND window_ = nullptr;
};

TEST(CenterWindow, CentresCountingBothEdges)
{
    int screen_width = GetSystemMetrics(SM_CXSCREEN);
    int screen_height = GetSystemMetrics(SM_CYSCREEN);
    PopupWindow window(201, 100);
    ASSERT_NE(window.handle(), nullptr);
    center_window(window.handle());
    RECT r = window.rect();
    // The size counts the right and bottom edges too, so it grows by one.
    EXPECT_EQ(r.right - r.left, 202);
    EXPECT_EQ(r.bottom - r.top, 101);
    EXPECT_EQ(r.left, (screen_width - 202) / 2);
    EXPECT_EQ(r.top, (screen_height - 101) / 2);
}

TEST(CenterWindow, ShrinksAWindowLargerThanTheScreenAndPlacesItAtTheOrigin)
{
    int screen_width = GetSystemMetrics(SM_CXSCREEN);
    int screen_height = GetSystemMetrics(SM_CYSCREEN);
    PopupWindow window(screen_width + 300, screen_height + 5);
    ASSERT_NE(window.handle(), nullptr);
    center_window(window.handle());
    RECT r = window.rect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, screen_width);
    EXPECT_EQ(r.bottom, screen_height);
}

// Only one axis too large: that one is shrunk and starts at 0, the other is centred.
TEST(CenterWindow, ShrinksOnlyTheAxisThatDoesNotFit)
{
    int screen_width = GetSystemMetrics(SM_CXSCREEN);
    int screen_height = GetSystemMetrics(SM_CYSCREEN);
    PopupWindow window(99, screen_height * 2);
    ASSERT_NE(window.handle(), nullptr);
    center_window(window.handle());
    RECT r = window.rect();
    EXPECT_EQ(r.left, (screen_width - 100) / 2);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, screen_height);
}

}  // namespace
