// The process-wide state the windows and dialogs read, set up for a test and put back afterwards.
#pragma once

#include "archive/message_numbers.h"
#include "archive/product_flags.h"
#include "core/string.h"
#include "platform/settings.h"
#include "platform/system_locations.h"
#include "ui/message_table.h"
#include "ui/windows.h"

#include <gtest/gtest.h>

#include <utility>

// Every test gets a message table in which message n reads "<n>/<language>"
// in three languages (so "48/1" is message 48 in the second language),
// language 0, interactive mode, no product flags and no windows.
class UiStateTest : public ::testing::Test {
protected:
    static constexpr int32_t MessageCount = MessageNumberCount;
    static constexpr int32_t LanguageCount = 3;

    void SetUp() override
    {
        init_system_locations();
        saved_table_ = std::move(message_table);
        message_table.clear();
        for (int32_t number = 0; number < MessageCount; ++number) {
            Array<String>* row = message_table.at_grow(number + 1);
            for (int32_t language = 0; language < LanguageCount; ++language)
                row->append(text(number, language));
        }
        saved_language_ = current_language;
        current_language = 0;
        saved_settings_ = settings;
        settings.automatic = false;
        saved_flags_ = product_flags;
        product_flags = 0;
        saved_background_ = background_window;
        saved_progress_ = progress_window;
        background_window = nullptr;
        progress_window = nullptr;
    }

    void TearDown() override
    {
        message_table = std::move(saved_table_);
        current_language = saved_language_;
        settings = saved_settings_;
        product_flags = saved_flags_;
        background_window = saved_background_;
        progress_window = saved_progress_;
    }

    // The text of message number in the language, as the table holds it.
    static String text(int32_t number, int32_t language)
    {
        return String::formatted("%d/%d", (int)number, (int)language);
    }

private:
    MessageTable saved_table_;
    int32_t saved_language_ = 0;
    Settings saved_settings_;
    uint64_t saved_flags_ = 0;
    WindowHandle saved_background_ = nullptr;
    WindowHandle saved_progress_ = nullptr;
};

// The text of a window or of a dialog's control.
inline String window_text(HWND window)
{
    char buffer[1024] = "";
    /* length = */ GetWindowTextA(window, buffer, sizeof buffer);
    return String(buffer);
}

inline String item_text(HWND dialog, int id)
{
    return window_text(GetDlgItem(dialog, id));
}
