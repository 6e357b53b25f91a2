// The engine's local clock: the system's local date and time, which the foundation library asks for.
#include "core/local_clock.h"

#include "platform/platform_time.h"

#include <windows.h>

// GetLocalTime gives the time in the system's own zone, the one Windows
// shows, for any year; it cannot fail.
DateTime local_clock_now()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return from_platform_time(&now);
}
