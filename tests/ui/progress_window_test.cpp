// The progress window: its controls, its updates, its pause and its cancel button.
#include "ui/progress_window.h"

#include "core/result.h"
#include "tests/support/message_box_watch.h"
#include "tests/ui/ui_state.h"
#include "core/clock_time.h"
#include "platform/platform_time.h"
#include "ui/resource_ids.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Each test sets the language or mode it needs, creates the real window and reads the results back
// from its controls. Expected texts such as "54/1" come from the base class's table: message 54 in
// the language with index 1. Whether a call pumped messages is seen from a marker left in the
// thread's queue, which a pump would take out.
class ProgressWindowTest : public UiStateTest {
protected:
    // Runs after a failed ASSERT too, and after tests that already destroyed the window, so
    // destroying must accept a null window.
    void TearDown() override { destroy_progress_window(ui); }

    HWND button() { return GetDlgItem(ui.progress_window, DIALOG_DECLINE); }

    // A message waiting in the thread's queue, for telling whether a call pumped.
    static void post_marker() { ignore(PostThreadMessageA(GetCurrentThreadId(), Marker, 0, 0)); }
    // The filter from Marker to Marker leaves other messages in the queue. PM_REMOVE takes the
    // marker out, so a second call answers false until it is posted again.
    static bool marker_waiting()
    {
        MSG waiting;
        return PeekMessageA(&waiting, nullptr, Marker, Marker, PM_REMOVE) != 0;
    }

    static constexpr UINT Marker = WM_APP + 17;
};

TEST_F(ProgressWindowTest, CreatesTheWindowWithItsTexts)
{
    ui.language = 1;
    create_progress_window(ui, true);
    ASSERT_NE(ui.progress_window, nullptr);
    EXPECT_EQ(message_owner(ui), ui.progress_window);
    EXPECT_STREQ(window_text(ui.progress_window).c_str(), "54/1");
    EXPECT_STREQ(item_text(ui.progress_window, DIALOG_HEADING).c_str(), "39/1");
    EXPECT_STREQ(item_text(ui.progress_window, DIALOG_DECLINE).c_str(), "49/1");
    EXPECT_TRUE(IsWindowEnabled(button()));
}

// The bar lies over the frame and one pixel beyond it on every side.
TEST_F(ProgressWindowTest, BarCoversTheFrame)
{
    create_progress_window(ui, true);
    ASSERT_NE(ui.progress_bar, nullptr);
    char class_name[32] = "";
    ignore(GetClassNameA(ui.progress_bar, class_name, sizeof class_name));
    EXPECT_STREQ(class_name, "msctls_progress32");
    RECT frame, bar;
    ASSERT_TRUE(GetWindowRect(GetDlgItem(ui.progress_window, PROGRESS_FRAME), &frame));
    ASSERT_TRUE(GetWindowRect(ui.progress_bar, &bar));
    // Left and top move out by one and right and bottom by two, so a frame 200 pixels wide gets a
    // bar of 203.
    EXPECT_EQ(bar.left, frame.left - 1);
    EXPECT_EQ(bar.top, frame.top - 1);
    EXPECT_EQ(bar.right, frame.right + 2);
    EXPECT_EQ(bar.bottom, frame.bottom + 2);
    // With FALSE, PBM_GETRANGE returns the upper limit of the range.
    EXPECT_EQ(SendMessageA(ui.progress_bar, PBM_GETRANGE, FALSE, 0), 100);
}

TEST_F(ProgressWindowTest, DestroyForgetsTheWindow)
{
    create_progress_window(ui, true);
    HWND window = ui.progress_window;
    destroy_progress_window(ui);
    EXPECT_EQ(ui.progress_window, nullptr);
    EXPECT_EQ(ui.progress_bar, nullptr);
    EXPECT_FALSE(IsWindow(window));
    // A second call finds both handles null and must do nothing.
    destroy_progress_window(ui);
    EXPECT_EQ(ui.progress_window, nullptr);
}

TEST_F(ProgressWindowTest, StatusTextsAndPosition)
{
    create_progress_window(ui, true);
    // False means that the update met no closing message while pumping.
    EXPECT_FALSE(set_progress_text(ui, "%d files of %s", 3, "7"));
    EXPECT_STREQ(item_text(ui.progress_window, PROGRESS_STATUS).c_str(), "3 files of 7");
    // The language is read at each call, so a change after creation shows in the next status text.
    ui.language = 2;
    EXPECT_FALSE(show_status(ui, MessageFinishingStatus));
    EXPECT_STREQ(item_text(ui.progress_window, PROGRESS_STATUS).c_str(), "36/2");
    EXPECT_FALSE(set_progress(ui, 40));
    EXPECT_EQ(SendMessageA(ui.progress_bar, PBM_GETPOS, 0, 0), 40);
    show_stage(ui, MessageCheckingDataStatus, 85);
    EXPECT_STREQ(item_text(ui.progress_window, PROGRESS_STATUS).c_str(), "62/2");
    EXPECT_EQ(SendMessageA(ui.progress_bar, PBM_GETPOS, 0, 0), 85);
}

// A step moves the bar at once the first time, and a stage always does.
TEST_F(ProgressWindowTest, StepsAndStagesMoveTheBar)
{
    create_progress_window(ui, true);
    EXPECT_FALSE(step_progress(ui, 45));
    EXPECT_EQ(SendMessageA(ui.progress_bar, PBM_GETPOS, 0, 0), 45);
    EXPECT_FALSE(set_progress(ui, 87));
    EXPECT_EQ(SendMessageA(ui.progress_bar, PBM_GETPOS, 0, 0), 87);
    // A new window's bar starts again at 0 and takes its first step.
    destroy_progress_window(ui);
    create_progress_window(ui, true);
    EXPECT_FALSE(step_progress(ui, 50));
    EXPECT_EQ(SendMessageA(ui.progress_bar, PBM_GETPOS, 0, 0), 50);
}

// Steps pump and move the bar once their interval has passed since the
// last one, across a wrap of the tick count too.
TEST_F(ProgressWindowTest, IntervalsPassAcrossAWrap)
{
    struct Case {
        bool before;
        uint32_t last, now, interval;
        bool due;
    } cases[] = {
        {false, 0, 0, BarInterval, true},
        {true, 1000, 1000, StepInterval, false},
        {true, 1000, 1000 + StepInterval - 1, StepInterval, false},
        {true, 1000, 1000 + StepInterval, StepInterval, true},
        {true, 1000, 1000 + BarInterval - 1, BarInterval, false},
        {true, 0xFFFFFFF0u, 0xFFFFFFF0u + BarInterval - 1, BarInterval, false},
        {true, 0xFFFFFFF0u, 0xFFFFFFF0u + BarInterval, BarInterval, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(interval_due(c.before, c.last, c.now, c.interval), c.due) << c.last << " to " << c.now;
}

// A step before its interval neither pumps nor moves the bar. Should this
// thread stall for the whole interval between the two ticks, the step was
// due after all, and then it must have done both.
TEST_F(ProgressWindowTest, AStepBeforeItsIntervalDoesNothing)
{
    create_progress_window(ui, true);
    ASSERT_FALSE(step_progress(ui, 50));
    ASSERT_EQ(SendMessageA(ui.progress_bar, PBM_GETPOS, 0, 0), 50);
    post_marker();
    uint32_t before = ui.step_time;
    EXPECT_FALSE(step_progress(ui, 60));
    bool due = elapsed_between(before, tick_count()) >= StepInterval;
    EXPECT_EQ(marker_waiting(), !due);
    if (!due)
        EXPECT_EQ(SendMessageA(ui.progress_bar, PBM_GETPOS, 0, 0), 50);
}

// A message text is shown as it is, even when it holds a '%'.
TEST_F(ProgressWindowTest, StatusMessageIsNotAFormat)
{
    // Taken as a format, this text would read missing arguments for both "% d" and "%s".
    ui.messages.at(MessageDecompressingStatus)->at(0)->assign("100% done %s");
    create_progress_window(ui, true);
    ignore(show_status(ui, MessageDecompressingStatus));
    EXPECT_STREQ(item_text(ui.progress_window, PROGRESS_STATUS).c_str(), "100% done %s");
}

TEST_F(ProgressWindowTest, UpdatesAnswerTrueAfterAClosingMessage)
{
    create_progress_window(ui, true);
    PostQuitMessage(0);
    EXPECT_TRUE(set_progress(ui, 10));
    // Posted again because the first update already took the quit message from the queue.
    PostQuitMessage(0);
    EXPECT_TRUE(set_progress_text(ui, "x"));
}

TEST_F(ProgressWindowTest, NoCancelDisablesTheButtonAndItsCommand)
{
    create_progress_window(ui, false);
    EXPECT_FALSE(IsWindowEnabled(button()));
    MessageBoxWatch watch(IDYES);
    ASSERT_TRUE(watch.hooked());
    // Sent straight to the window, since a disabled button sends no click itself; this tests the
    // command handler.
    ignore(SendMessageA(ui.progress_window, WM_COMMAND, MAKEWPARAM(DIALOG_DECLINE, BN_CLICKED), (LPARAM)button()));
    EXPECT_EQ(watch.count(), 0);
}

TEST_F(ProgressWindowTest, CancelButtonAsksAndGoesOnAfterNo)
{
    ui.language = 1;
    create_progress_window(ui, true);
    MessageBoxWatch watch(IDNO);
    ASSERT_TRUE(watch.hooked());
    // SendMessageA returns only after the handler has finished, so the box is already answered
    // when the count is read.
    ignore(SendMessageA(ui.progress_window, WM_COMMAND, MAKEWPARAM(DIALOG_DECLINE, BN_CLICKED), (LPARAM)button()));
    ASSERT_EQ(watch.count(), 1);
    EXPECT_STREQ(watch.last().text.c_str(), "28/1");
    EXPECT_STREQ(watch.last().caption.c_str(), "20/1");
    EXPECT_TRUE(watch.last().has_yes);
    EXPECT_TRUE(watch.last().has_no);
    EXPECT_TRUE(watch.last().question_icon);
    EXPECT_EQ(watch.last().owner, ui.progress_window);
    EXPECT_NE(ui.progress_window, nullptr);
}

// Returns normally if the program does not end, which fails the EXPECT_EXIT that calls it.
void cancel_with_yes(UiState& ui)
{
    create_progress_window(ui, true);
    MessageBoxWatch watch(IDYES);
    confirm_cancel(ui);
}

TEST_F(ProgressWindowTest, CancelEndsTheProgramOnYes)
{
    // The exit happens in a child process, so the test run itself goes on.
    EXPECT_EXIT(cancel_with_yes(ui), ::testing::ExitedWithCode(1), "");
}

TEST_F(ProgressWindowTest, PauseOfZeroDoesNotPump)
{
    create_progress_window(ui, true);
    // Empties the queue before the marker is posted; in the other order this call would take the
    // marker.
    ignore(pump_messages());
    post_marker();
    pause_progress(ui, 0);
    EXPECT_TRUE(marker_waiting());
}

TEST_F(ProgressWindowTest, PauseInAutomaticModeDoesNotPump)
{
    ui.settings.automatic = true;
    create_progress_window(ui, true);
    ignore(pump_messages());
    post_marker();
    pause_progress(ui, 60000);
    EXPECT_TRUE(marker_waiting());
}

// The pause pumps first, and a closing message ends it at once.
TEST_F(ProgressWindowTest, PauseStopsAtAClosingMessage)
{
    create_progress_window(ui, true);
    // Must come before the marker, because a status update pumps too.
    ignore(show_status(ui, MessagePreparingStatus));
    post_marker();
    PostQuitMessage(0);
    pause_progress(ui, 3000);
    EXPECT_FALSE(marker_waiting());
}

}  // namespace
