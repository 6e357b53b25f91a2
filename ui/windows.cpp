// The two process-wide windows, the owner of message boxes, the pump and the exit.
#include "ui/windows.h"

#include "platform/library_loader.h"

#include <windows.h>

WindowHandle background_window = nullptr;
WindowHandle progress_window = nullptr;

WindowHandle message_owner()
{
    return progress_window ? progress_window : background_window;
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

void exit_program()
{
    if (progress_window) {
        /* ok = */ DestroyWindow(progress_window);
        progress_window = nullptr;
    }
    if (background_window) {
        /* was_visible = */ ShowWindow(background_window, SW_MINIMIZE);
        /* ok = */ DestroyWindow(background_window);
        background_window = nullptr;
    }
    /* stopped_early = */ pump_messages();
    // The libraries loaded at run time are freed here, not from an atexit
    // handler, which may run while the process unloads its DLLs.
    free_loaded_libraries();
    ExitProcess(1);
}

