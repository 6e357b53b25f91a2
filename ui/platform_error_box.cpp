// The box the platform layer's error reports are shown in.
#include "platform/error_report.h"

#include "core/result.h"

#include <windows.h>

void report_platform_error(const char* text, const char* caption)
{
    ignore(MessageBoxA(nullptr, text, caption, MB_ICONHAND));
}
