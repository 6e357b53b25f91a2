// A user-interface state built for each test: a message table, a language, no windows.
#pragma once

#include "archive/message_numbers.h"
#include "core/result.h"
#include "core/string.h"
#include "platform/system_locations.h"
#include "ui/ui_state.h"

#include <gtest/gtest.h>

#include <windows.h>

// Every test gets a state whose message table reads "<n>/<language>" for
// message n in three languages (so "48/1" is message 48 in the second
// language), language 0, interactive mode, this program's instance and no
// windows.
class UiStateTest : public ::testing::Test {
protected:
    static constexpr int32_t MessageCount = MessageNumberCount;
    static constexpr int32_t LanguageCount = 3;

    void SetUp() override
    {
        init_system_locations();
        ui.settings.instance = GetModuleHandleA(nullptr);
        for (int32_t number = 0; number < MessageCount; ++number) {
            Array<String>* row = ui.messages.at_grow(number + 1);
            for (int32_t language = 0; language < LanguageCount; ++language)
                row->append(text(number, language));
        }
    }

    // The text of message number in the language, as the table holds it.
    static String text(int32_t number, int32_t language)
    {
        return String::formatted("%d/%d", (int)number, (int)language);
    }

    UiState ui;
};

// The text of a window or of a dialog's control.
inline String window_text(HWND window)
{
    char buffer[1024] = "";
    ignore(GetWindowTextA(window, buffer, sizeof buffer));
    return String(buffer);
}

inline String item_text(HWND dialog, int id)
{
    return window_text(GetDlgItem(dialog, id));
}
