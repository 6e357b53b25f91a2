// Question boxes: a yes-or-no question that goes on only on Yes, and the other small boxes of a run.
#include "ui/question_box.h"

#include "core/result.h"
#include "ui/ui_state.h"

#include <windows.h>

bool question_box(const UiState& ui, const char* text, const char* caption, BoxIcon icon)
{
    return MessageBoxA(message_owner(ui), text, caption, MB_YESNO | (UINT)icon) == IDYES;
}

bool ok_cancel_box(const UiState& ui, const char* text, const char* caption)
{
    return MessageBoxA(message_owner(ui), text, caption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void information_box(const UiState& ui, const char* text, const char* caption)
{
    ignore(MessageBoxA(message_owner(ui), text, caption, MB_OK | MB_ICONINFORMATION));
}

void warning_box(const UiState& ui, const char* text, const char* caption)
{
    ignore(MessageBoxA(message_owner(ui), text, caption, MB_OK | (UINT)BoxIcon::Exclamation));
}
