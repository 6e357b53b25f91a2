// The progress window: a modeless dialog with a bar, a status line and a cancel button.
#include "ui/progress_window.h"

#include "archive/message_numbers.h"
#include "archive/product_flags.h"
#include "core/string.h"
#include "platform/platform_time.h"
#include "platform/settings.h"
#include "ui/center_window.h"
#include "ui/message_table.h"
#include "ui/question_box.h"
#include "ui/resource_ids.h"

#include <stdarg.h>
#include <windows.h>
#include <commctrl.h>

namespace {

const uint32_t PauseStep = 50;

HWND bar = nullptr;
uint32_t status_time = 0;
bool common_controls_ready = false;

// The bar covers the frame and one pixel around it, so that its own border
// hides the frame's.
void create_bar(HWND dialog)
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    /* ok = */ GetWindowPlacement(GetDlgItem(dialog, PROGRESS_FRAME), &placement);
    const RECT& frame = placement.rcNormalPosition;
    bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, frame.left - 1, frame.top - 1,
                          frame.right - frame.left + 3, frame.bottom - frame.top + 3, dialog, nullptr,
                          (HINSTANCE)settings.instance, nullptr);
}

INT_PTR open_dialog(HWND dialog)
{
    center_window(dialog);
    create_bar(dialog);
    /* ok = */ SetDlgItemTextA(dialog, DIALOG_DECLINE, message(MessageCancel));
    if (has_flag(product_flags, NoCancel))
        /* was_disabled = */ EnableWindow(GetDlgItem(dialog, DIALOG_DECLINE), FALSE);
    return TRUE;
}

INT_PTR command(int id)
{
    if (id != DIALOG_DECLINE)
        return FALSE;
    if (!has_flag(product_flags, NoCancel))
        confirm_cancel();
    return TRUE;
}

INT_PTR CALLBACK progress_procedure(HWND dialog, UINT kind, WPARAM wparam, LPARAM lparam)
{
    switch (kind) {
    case WM_INITDIALOG:
        return open_dialog(dialog);
    case WM_COMMAND:
        return command(LOWORD(wparam));
    }
    return FALSE;
}

}  // namespace

void create_progress_window()
{
    if (!common_controls_ready) {
        InitCommonControls();
        common_controls_ready = true;
    }
    progress_window = CreateDialogParamA((HINSTANCE)settings.instance, "ProgressDlg", background_window,
                                         progress_procedure, 0);
    /* ok = */ SetWindowTextA(progress_window, message(MessageProgressCaption));
    /* ok = */ SetDlgItemTextA(progress_window, DIALOG_HEADING, message(MessageProgressHeading));
}

void destroy_progress_window()
{
    if (!progress_window)
        return;
    /* ok = */ DestroyWindow(progress_window);
    progress_window = nullptr;
    bar = nullptr;
}

bool set_progress_text(const char* format, ...)
{
    String text;
    va_list args;
    va_start(args, format);
    text.format_list(format, args);
    va_end(args);
    /* ok = */ SetDlgItemTextA(progress_window, PROGRESS_STATUS, text.c_str());
    /* ok = */ UpdateWindow(progress_window);
    return pump_messages();
}

bool show_status(int32_t number)
{
    status_time = tick_count();
    return set_progress_text("%s", message(number));
}

bool set_progress(int32_t percent)
{
    if (bar)
        /* ok = */ PostMessageA(bar, PBM_SETPOS, (WPARAM)percent, 0);
    return pump_messages();
}

void show_stage(int32_t number, int32_t percent)
{
    /* stopped = */ show_status(number);
    /* stopped = */ set_progress(percent);
}

void pause_progress(uint32_t milliseconds)
{
    if (settings.automatic)
        return;
    for (uint32_t round = 0; round < milliseconds; ++round) {
        if (pump_messages())
            return;
        if (elapsed_since(status_time) >= milliseconds)
            return;
        sleep(PauseStep);
    }
}

void confirm_cancel()
{
    if (question_box(message(MessageConfirmCancel), message(MessageQuestionCaption)))
        exit_program();
}

WindowHandle progress_bar()
{
    return bar;
}
