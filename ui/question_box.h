// Question boxes: a yes-or-no question that goes on only on Yes, and the other small boxes of a run.
#pragma once

#include <stdint.h>

struct UiState;

// The icons the run's boxes show, with the platform's style bits.
enum class BoxIcon : uint32_t {
    Stop = 0x10,
    Question = 0x20,
    Exclamation = 0x30,
    Information = 0x40,
};

// Shows the text in a box with Yes and No buttons and the icon (the
// question icon unless given), owned by message_owner, with the given
// caption. True only when the user answered Yes. Shown in automatic mode
// too: callers that must not ask in automatic mode test it themselves.
bool question_box(const UiState& ui, const char* text, const char* caption, BoxIcon icon = BoxIcon::Question);

// The same with OK and Cancel buttons and the question icon; true on OK.
bool ok_cancel_box(const UiState& ui, const char* text, const char* caption);

// Shows the text with an OK button and the information icon, owned by
// message_owner.
void information_box(const UiState& ui, const char* text, const char* caption);

// Shows the text with an OK button and the exclamation icon, owned by
// message_owner: the end of a run that left something undone.
void warning_box(const UiState& ui, const char* text, const char* caption);
