// The progress window: a modeless dialog with a bar, a status line and a cancel button.
#pragma once

#include "core/string.h"
#include "ui/windows.h"

#include <stdint.h>

struct UiState;

// Creates the modeless dialog "ProgressDlg" owned by the background window,
// stores it as the state's progress_window (from then on the owner of
// message boxes), and sets its caption (MessageProgressCaption), its heading
// (MessageProgressHeading) and its button (MessageCancel). A progress bar
// with the range 0 to 100 takes the place of the template's black frame.
// Without cancel_allowed (the product's NoCancel flag) the button is
// disabled and does nothing; otherwise it asks confirm_cancel.
void create_progress_window(UiState& ui, bool cancel_allowed);

// Destroys the window when it exists and forgets it and its bar.
void destroy_progress_window(UiState& ui);

// Formats printf-style, shows the text as the status line, repaints the
// window at once and pumps the waiting messages. The result is that of
// pump_messages: true when it stopped at a closing message.
bool set_progress_text(UiState& ui, const char* format, ...) __attribute__((format(printf, 2, 3)));

// How often show_detail repaints, in milliseconds.
constexpr uint32_t DetailInterval = 50;

// Shows a line about the file at hand as the status line, repainted at
// once, but no more often than every DetailInterval milliseconds: painting
// every name of a product with thousands of small files would cost more
// than placing them, and nobody reads names at that pace. The next pump
// paints what was set.
void show_detail(UiState& ui, const String& text);

// Notes the time (for pause_progress), then shows message number as the
// status line. The result as for set_progress_text.
bool show_status(UiState& ui, int32_t number);

// Moves the bar to the percentage when the bar exists and is not there
// already, then pumps the waiting messages. The result as for set_progress_text.
bool set_progress(UiState& ui, int32_t percent);

// How often step_progress pumps the waiting messages, and how often it
// moves the bar, in milliseconds.
constexpr uint32_t StepInterval = 50;
constexpr uint32_t BarInterval = 250;

// For one item of many within a stage: pumps the waiting messages and moves
// the bar to the percentage, but pumps no more often than every
// StepInterval and moves the bar no more often than every BarInterval.
// Under Wine each pump of an empty queue costs about as much as opening a
// file, and each move of the bar as much as writing a small one; nobody
// sees the difference at these rates. The stage that follows moves the bar
// on. The result as for set_progress_text, and false when it did not pump.
bool step_progress(UiState& ui, int32_t percent);

// Whether interval milliseconds have passed from last to now (by
// elapsed_between, so across a wrap of the tick count too); always true
// when nothing happened before.
bool interval_due(bool before, uint32_t last, uint32_t now, uint32_t interval);

// show_status, then set_progress.
void show_stage(UiState& ui, int32_t number, int32_t percent);

// Keeps the window responsive until at least milliseconds have passed since
// the last show_status, pumping messages and sleeping 50 ms at a time, at
// most milliseconds rounds; stops early when pumping meets a closing message.
// Returns at once in automatic mode.
void pause_progress(UiState& ui, uint32_t milliseconds);

// Asks (MessageConfirmCancel, caption MessageQuestionCaption, Yes and No) whether to cancel the
// installation and ends the program through exit_program on Yes.
void confirm_cancel(UiState& ui);
