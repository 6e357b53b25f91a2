// The engine's fatal error box.
#include "core/fatal.h"
#include "core/result.h"
#include "ui/windows.h"

#include <windows.h>

// The engine's fatal error: a task-modal stop box captioned "FATAL ERROR",
// shown in automatic mode too, then the single exit.
void fatal_error(const char* text)
{
    ignore(MessageBoxA(fatal_error_owner(), text, "FATAL ERROR", MB_ICONHAND | MB_TASKMODAL));
    exit_after_fatal_error();
}
