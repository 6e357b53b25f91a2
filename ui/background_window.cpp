// The background window: a full-screen picture, gradient or flat color with the product's title.
#include "ui/background_window.h"

#include "core/fatal.h"
#include "core/result.h"
#include "ui/gradient.h"
#include "ui/title_text.h"
#include "ui/ui_state.h"

#include <windows.h>

namespace {

const char* const ClassName = "QPK Window Class";
const char* const Module = "Installer";

// The class is registered once per process.
bool class_registered = false;

// The picture, else the flat top color, else the gradient; answering 1
// tells the system that the background is erased.
LRESULT erase_background(const UiState& ui, HWND window, HDC dc)
{
    RECT client;
    ignore(GetClientRect(window, &client));
    const Settings& settings = ui.settings;
    if (!ui.background_picture.is_empty()) {
        ui.background_picture.draw(dc, client, SRCCOPY);
    } else if (settings.mono_color) {
        HBRUSH brush = CreateSolidBrush(settings.top_color);
        ignore(FillRect(dc, &client, brush));
        ignore(DeleteObject(brush));
    } else {
        paint_gradient(dc, settings.top_color, client, settings.bottom_color);
    }
    return 1;
}

LRESULT paint_title(const UiState& ui, HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!ui.display_title.is_blank()) {
        RECT client;
        ignore(GetClientRect(window, &client));
        draw_title(dc, client, ui.display_title.c_str(), ui.settings.title_color);
    }
    ignore(EndPaint(window, &paint));
    return 0;
}

// A window destroyed by any path must not stay the owner of message boxes.
void forget_window(UiState& ui, HWND window)
{
    if (ui.background_window == window)
        ui.background_window = nullptr;
}

// The run state travels with the window: it is the creation parameter, kept
// in the window's user data from the first message on.
UiState* window_state(HWND window, UINT kind, LPARAM lparam)
{
    if (kind == WM_NCCREATE) {
        UiState* ui = (UiState*)((CREATESTRUCTA*)lparam)->lpCreateParams;
        ignore(SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)ui));
        return ui;
    }
    return (UiState*)GetWindowLongPtrA(window, GWLP_USERDATA);
}

LRESULT CALLBACK background_procedure(HWND window, UINT kind, WPARAM wparam, LPARAM lparam)
{
    UiState* ui = window_state(window, kind, lparam);
    if (ui) {
        switch (kind) {
        case WM_ERASEBKGND:
            return erase_background(*ui, window, (HDC)wparam);
        case WM_PAINT:
            return paint_title(*ui, window);
        case WM_DESTROY:
            forget_window(*ui, window);
            break;
        }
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

WindowHandle create_background_window(UiState& ui)
{
    HINSTANCE instance = (HINSTANCE)ui.settings.instance;
    register_class(instance);
    HWND window = CreateWindowExA(0, ClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, &ui);
    if (!window)
        internal_error(Module, __LINE__);
    ui.background_window = window;
    ignore(ShowWindow(window, SW_HIDE));
    ignore(ShowWindow(window, SW_MAXIMIZE));
    ignore(SetForegroundWindow(window));
    return window;
}

void repaint_background_window(const UiState& ui)
{
    if (ui.background_window)
        ignore(InvalidateRect(ui.background_window, nullptr, TRUE));
}
