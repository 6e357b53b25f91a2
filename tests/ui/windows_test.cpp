// The owner of message boxes and the message pump.
#include "ui/windows.h"

#include "core/result.h"
#include "ui/ui_state.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// A plain window of a system class, destroyed with the test.
struct ScratchWindow {
    HWND handle = CreateWindowExA(0, "STATIC", "scratch", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ~ScratchWindow() { ignore(DestroyWindow(handle)); }
};

TEST(Windows, MessageOwnerPrefersTheProgressWindow)
{
    ScratchWindow background, progress;
    ASSERT_TRUE(background.handle && progress.handle);
    UiState ui;
    EXPECT_EQ(message_owner(ui), nullptr);
    ui.background_window = background.handle;
    EXPECT_EQ(message_owner(ui), background.handle);
    ui.progress_window = progress.handle;
    EXPECT_EQ(message_owner(ui), progress.handle);
    ui.background_window = nullptr;
    EXPECT_EQ(message_owner(ui), progress.handle);
    ui.progress_window = nullptr;
    EXPECT_EQ(message_owner(ui), nullptr);
}

// Thread messages, so that no window procedure acts on them (a WM_CLOSE
// dispatched to a window would destroy it).
static void post(UINT message)
{
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), message, 0, 0));
}

TEST(Windows, PumpAnswersWhetherItMetAnEndingMessage)
{
    ignore(pump_messages());
    EXPECT_FALSE(pump_messages());

    post(WM_USER);
    EXPECT_FALSE(pump_messages());

    for (UINT ending : { (UINT)WM_CLOSE, (UINT)WM_DESTROY, (UINT)WM_QUIT }) {
        post(WM_USER);
        post(ending);
        post(WM_USER);
        EXPECT_TRUE(pump_messages()) << ending;
        // The message after the ending one is still waiting.
        MSG left;
        EXPECT_TRUE(PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(left.message, (UINT)WM_USER);
    }
}

}  // namespace
