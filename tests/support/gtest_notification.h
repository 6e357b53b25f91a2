// GoogleTest's Notification on Win32 events, for MinGW's win32 thread model,
// which has no std::mutex or std::condition_variable for GoogleTest's own.
#pragma once

#include "core/result.h"

#include <windows.h>

namespace testing {
namespace internal {

class Notification {
public:
    Notification() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() { ignore(CloseHandle(event_)); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    void Notify() { ignore(SetEvent(event_)); }
    void WaitForNotification() { ignore(WaitForSingleObject(event_, INFINITE)); }

private:
    HANDLE event_;
};

}  // namespace internal
}  // namespace testing
