// Question boxes: a yes-or-no question that goes on only on Yes.
#include "ui/question_box.h"

#include "ui/windows.h"

#include <windows.h>

bool question_box(const char* text, const char* caption)
{
    return MessageBoxA(message_owner(), text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
