// The progress window: a modeless dialog with a bar, a status line and a cancel button.
#include "ui/progress_window.h"

#include "archive/message_numbers.h"
#include "core/clock_time.h"
#include "core/result.h"
#include "core/string.h"
#include "platform/platform_time.h"
#include "ui/center_window.h"
#include "ui/common_controls.h"
#include "ui/question_box.h"
#include "ui/resource_ids.h"
#include "ui/ui_state.h"

#include <stdarg.h>
#include <windows.h>
#include <commctrl.h>

namespace {

// Shows progress in a modeless dialog while the caller's own work goes on, so clicks and repaints
// wait until messages are pumped. Creation hands the UiState to the dialog, which keeps the
// pointer; the window and bar handles, the cancel flag and the status time are shared through it.
// Setting the status or the bar ends in a pump, whereas show_detail only repaints. A click on the
// button reaches confirm_cancel from inside such a pump.
const uint32_t PauseStep = 50;

// The bar covers the frame and one pixel around it, so that its own border
// hides the frame's.
void create_bar(UiState& ui, HWND dialog)
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    ignore(GetWindowPlacement(GetDlgItem(dialog, PROGRESS_FRAME), &placement));
    const RECT& frame = placement.rcNormalPosition;
    ui.bar_position = 0;
    ui.stepped = false;
    ui.bar_stepped = false;
    ui.progress_bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, frame.left - 1,
                                      frame.top - 1, frame.right - frame.left + 3, frame.bottom - frame.top + 3,
                                      dialog, nullptr, (HINSTANCE)ui.settings.instance, nullptr);
}

// The run state comes with WM_INITDIALOG and stays in the dialog's user data.
INT_PTR open_dialog(HWND dialog, UiState& ui)
{
    ignore(SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)&ui));
    center_window(dialog);
    create_bar(ui, dialog);
    ignore(SetDlgItemTextA(dialog, DIALOG_DECLINE, ui.message(MessageCancel)));
    if (!ui.cancel_allowed)
        ignore(EnableWindow(GetDlgItem(dialog, DIALOG_DECLINE), FALSE));
    return TRUE;
}

INT_PTR command(HWND dialog, int id)
{
    // Null until open_dialog has stored the state; a command arriving before that is left
    // unhandled.
    UiState* ui = (UiState*)GetWindowLongPtrA(dialog, DWLP_USER);
    if (id != DIALOG_DECLINE || !ui)
        return FALSE;
    if (ui->cancel_allowed)
        confirm_cancel(*ui);
    return TRUE;
}

INT_PTR CALLBACK progress_procedure(HWND dialog, UINT kind, WPARAM wparam, LPARAM lparam)
{
    switch (kind) {
    case WM_INITDIALOG:
        return open_dialog(dialog, *(UiState*)lparam);
    case WM_COMMAND:
        return command(dialog, LOWORD(wparam));
    }
    return FALSE;
}

}  // namespace

void create_progress_window(UiState& ui, bool cancel_allowed)
{
    // Without the common controls the window still shows its status line.
    ignore(init_common_controls());
    // Set before the dialog is created, because WM_INITDIALOG runs inside CreateDialogParamA and
    // open_dialog reads the flag there.
    ui.cancel_allowed = cancel_allowed;
    ui.progress_window = CreateDialogParamA((HINSTANCE)ui.settings.instance, "ProgressDlg", ui.background_window,
                                            progress_procedure, (LPARAM)&ui);
    ignore(SetWindowTextA(ui.progress_window, ui.message(MessageProgressCaption)));
    ignore(SetDlgItemTextA(ui.progress_window, DIALOG_HEADING, ui.message(MessageProgressHeading)));
}

void destroy_progress_window(UiState& ui)
{
    if (!ui.progress_window)
        return;
    ignore(DestroyWindow(ui.progress_window));
    // The bar is a child window and goes with the dialog, so both handles are cleared;
    // message_owner then falls back to the background window.
    ui.progress_window = nullptr;
    ui.progress_bar = nullptr;
}

bool set_progress_text(UiState& ui, const char* format, ...)
{
    String text;
    va_list args;
    va_start(args, format);
    text.format_list(format, args);
    va_end(args);
    ignore(SetDlgItemTextA(ui.progress_window, PROGRESS_STATUS, text.c_str()));
    ignore(UpdateWindow(ui.progress_window));
    return pump_messages();
}

void show_detail(UiState& ui, const String& text)
{
    uint32_t now = tick_count();
    if (!interval_due(ui.detail_shown, ui.detail_time, now, DetailInterval))
        return;
    ui.detail_shown = true;
    ui.detail_time = now;
    ignore(SetDlgItemTextA(ui.progress_window, PROGRESS_STATUS, text.c_str()));
    ignore(UpdateWindow(ui.progress_window));
}

bool show_status(UiState& ui, int32_t number)
{
    ui.status_time = tick_count();
    // Passed through "%s" so that a percent sign in the message is not read as a format.
    return set_progress_text(ui, "%s", ui.message(number));
}

// A bar already at the percentage is not asked again: every move repaints
// the bar, which costs more than a small file.
static void move_bar(UiState& ui, int32_t percent)
{
    if (!ui.progress_bar || percent == ui.bar_position)
        return;
    ui.bar_position = percent;
    ignore(PostMessageA(ui.progress_bar, PBM_SETPOS, (WPARAM)percent, 0));
}

bool set_progress(UiState& ui, int32_t percent)
{
    move_bar(ui, percent);
    return pump_messages();
}

bool interval_due(bool before, uint32_t last, uint32_t now, uint32_t interval)
{
    return !before || elapsed_between(last, now) >= interval;
}

bool step_progress(UiState& ui, int32_t percent)
{
    uint32_t now = tick_count();
    if (!interval_due(ui.stepped, ui.step_time, now, StepInterval))
        return false;
    ui.stepped = true;
    ui.step_time = now;
    if (percent != ui.bar_position && interval_due(ui.bar_stepped, ui.bar_time, now, BarInterval)) {
        ui.bar_stepped = true;
        ui.bar_time = now;
        move_bar(ui, percent);
    }
    return pump_messages();
}

void show_stage(UiState& ui, int32_t number, int32_t percent)
{
    ignore(show_status(ui, number));
    ignore(set_progress(ui, percent));
}

void pause_progress(UiState& ui, uint32_t milliseconds)
{
    if (ui.settings.automatic)
        return;
    // With 1000 ms asked and 300 already gone since show_status, about 14 sleeps follow. Zero
    // returns without pumping.
    for (uint32_t round = 0; round < milliseconds; ++round) {
        if (pump_messages())
            return;
        if (elapsed_since(ui.status_time) >= milliseconds)
            return;
        sleep(PauseStep);
    }
}

void confirm_cancel(UiState& ui)
{
    // The box runs its own message loop, so the work that pumped stands still until the answer; on
    // Yes, cancel_program never returns to it.
    if (question_box(ui, ui.message(MessageConfirmCancel), ui.message(MessageQuestionCaption)))
        cancel_program(ui);
}
