// Centring a window on the screen.
#include "ui/center_window.h"

#include "core/result.h"

#include <windows.h>

namespace {

// The size limited to the screen's, and the start that centres it, never
// negative.
void centre_span(int screen, int& size, int& start)
{
    if (size > screen)
        size = screen;
    start = (screen - size) / 2;
    if (start < 0)
        start = 0;
}

}  // namespace

void center_window(WindowHandle window)
{
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return;
    int width = rect.right - rect.left + 1;
    int height = rect.bottom - rect.top + 1;
    int x = 0;
    int y = 0;
    centre_span(GetSystemMetrics(SM_CXSCREEN), width, x);
    centre_span(GetSystemMetrics(SM_CYSCREEN), height, y);
    ignore(MoveWindow(window, x, y, width, height, FALSE));
}
