// The background window: a full-screen picture, gradient or flat colour with the product's title.
#include "ui/background_window.h"

#include "core/fatal.h"
#include "platform/settings.h"
#include "ui/gradient.h"
#include "ui/title_text.h"

#include <windows.h>

String display_title;
Bitmap background_picture;

namespace {

const char* const ClassName = "QPK Window Class";
const char* const Module = "Installer";

bool class_registered = false;

// The picture, else the flat top colour, else the gradient; answering 1
// tells the system that the background is erased.
LRESULT erase_background(HWND window, HDC dc)
{
    RECT client;
    /* ok = */ GetClientRect(window, &client);
    if (!background_picture.is_empty()) {
        background_picture.draw(dc, client, SRCCOPY);
    } else if (settings.mono_colour) {
        HBRUSH brush = CreateSolidBrush(settings.top_colour);
        /* ok = */ FillRect(dc, &client, brush);
        /* ok = */ DeleteObject(brush);
    } else {
        paint_gradient(dc, settings.top_colour, client, settings.bottom_colour);
    }
    return 1;
}

LRESULT paint_title(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!display_title.is_blank()) {
        RECT client;
        /* ok = */ GetClientRect(window, &client);
        draw_title(dc, client, display_title.c_str(), settings.title_colour);
    }
    /* ok = */ EndPaint(window, &paint);
    return 0;
}

// A window destroyed by any path must not stay the owner of message boxes.
void forget_window(HWND window)
{
    if (background_window == window)
        background_window = nullptr;
}

LRESULT CALLBACK background_procedure(HWND window, UINT kind, WPARAM wparam, LPARAM lparam)
{
    switch (kind) {
    case WM_ERASEBKGND:
        return erase_background(window, (HDC)wparam);
    case WM_PAINT:
        return paint_title(window);
    case WM_DESTROY:
        forget_window(window);
        break;
    }
    return DefWindowProcA(window, kind, wparam, lparam);
}

void register_class(HINSTANCE instance)
{
    if (class_registered)
        return;
    WNDCLASSA window_class = {};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = background_procedure;
    window_class.hInstance = instance;
    window_class.lpszClassName = ClassName;
    if (!RegisterClassA(&window_class))
        internal_error(Module, __LINE__);
    class_registered = true;
}

}  // namespace

WindowHandle create_background_window(void* instance)
{
    register_class((HINSTANCE)instance);
    HWND window = CreateWindowExA(0, ClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, (HINSTANCE)instance,
                                  nullptr);
    if (!window)
        internal_error(Module, __LINE__);
    background_window = window;
    /* was_visible = */ ShowWindow(window, SW_HIDE);
    /* was_visible = */ ShowWindow(window, SW_MAXIMIZE);
    /* ok = */ SetForegroundWindow(window);
    return window;
}

void repaint_background_window()
{
    if (background_window)
        /* ok = */ InvalidateRect(background_window, nullptr, TRUE);
}
