// The run's two windows as owners of message boxes, the message pump and the single exit.
#include "ui/windows.h"

#include "core/result.h"
#include "platform/file_system.h"
#include "platform/library_loader.h"
#include "ui/ui_state.h"

#include <windows.h>

// The one process-wide pointer to the run: see register_fatal_error_state.
static UiState* fatal_error_state = nullptr;

WindowHandle message_owner(const UiState& ui)
{
    return ui.progress_window ? ui.progress_window : ui.background_window;
}

bool pump_messages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (message.message == WM_DESTROY || message.message == WM_CLOSE || message.message == WM_QUIT)
            return true;
    }
    return false;
}

// The libraries loaded at run time are freed here, not from an atexit
// handler, which may run while the process unloads its DLLs.
[[noreturn]] static void end_process(uint32_t code)
{
    free_loaded_libraries();
    ExitProcess(code);
}

bool create_run_folder(UiState& ui, const String& path)
{
    bool existed = directory_exists(path);
    if (!create_directories(path))
        return false;
    if (!existed)
        ui.folders_made.append(path);
    return true;
}

void exit_program(UiState& ui)
{
    if (ui.progress_window) {
        ignore(DestroyWindow(ui.progress_window));
        ui.progress_window = nullptr;
        ui.progress_bar = nullptr;
    }
    if (ui.background_window) {
        ignore(ShowWindow(ui.background_window, SW_MINIMIZE));
        ignore(DestroyWindow(ui.background_window));
        ui.background_window = nullptr;
    }
    ignore(pump_messages());
    for (int32_t i = ui.folders_made.count() - 1; i >= 0; --i)
        ignore(remove_directory(*ui.folders_made.at(i)));
    end_process(ui.settings.deployment_exit_codes ? (uint32_t)ui.exit_code : 1u);
}

void cancel_program(UiState& ui)
{
    ui.exit_code = ExitCancelled;
    exit_program(ui);
}

void register_fatal_error_state(UiState* ui)
{
    fatal_error_state = ui;
}

WindowHandle fatal_error_owner()
{
    return fatal_error_state ? message_owner(*fatal_error_state) : nullptr;
}

void exit_after_fatal_error()
{
    if (fatal_error_state)
        exit_program(*fatal_error_state);
    ignore(pump_messages());
    end_process(1);
}
