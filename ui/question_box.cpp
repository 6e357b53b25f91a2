// Question boxes: a yes-or-no question that goes on only on Yes.
#include "ui/question_box.h"

#include "ui/ui_state.h"

#include <windows.h>

bool question_box(const UiState& ui, const char* text, const char* caption)
{
    return MessageBoxA(message_owner(ui), text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
