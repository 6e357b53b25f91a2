// UiState: what the windows, boxes and dialogs of one run read and change.
#pragma once

#include "core/string.h"
#include "core/vector.h"
#include "platform/settings.h"
#include "ui/bitmap.h"
#include "ui/message_table.h"
#include "ui/windows.h"

#include <stdint.h>

// The part of the run state that the user interface sees. The run state
// (install/run_state.h) extends it, so the layers above hand their whole
// state to the user interface, which never looks into the archive.
struct UiState {
    Settings settings;              // the command line's and the script's choices
    MessageTable messages;          // every text the user sees, by number and language
    int32_t language = 0;           // the index in every row; set by the language dialog
    // The title drawn at the top left of the background window; nothing is
    // drawn while it is blank. A change shows after repaint_background_window.
    String display_title;
    // When not empty, stretched over the whole background window instead of
    // the colors.
    Bitmap background_picture;
    WindowHandle background_window = nullptr;   // set and cleared by the background window
    WindowHandle progress_window = nullptr;     // set and cleared by the progress window
    WindowHandle progress_bar = nullptr;        // the progress window's bar
    uint32_t status_time = 0;                   // when the progress window's status last changed
    uint32_t detail_time = 0;                   // when show_detail last painted
    bool detail_shown = false;
    int32_t bar_position = 0;                   // the percentage last sent to the bar
    uint32_t step_time = 0;                     // when step_progress last pumped
    uint32_t bar_time = 0;                      // when step_progress last moved the bar
    bool stepped = false;                       // whether step_progress pumped since the window opened
    bool bar_stepped = false;                   // whether it moved the bar since then
    bool cancel_allowed = true;                 // whether the progress window's button cancels
    // How the run ended, for /x. A run starts as failed, so that every way
    // out that does not say otherwise (an error, a fatal error) reports it.
    ExitCode exit_code = ExitFailed;
    // The folders this run made (see create_run_folder); the exit removes
    // each one that is still empty, so that a run that stops early leaves
    // no empty folder behind.
    Vector<String> folders_made;

    // The text of message number in the current language, with the
    // placeholders filled in (see message_text).
    const char* message(int32_t number)
    {
        return message_text(messages, language, settings.product_name.c_str(), number);
    }
};
