// Question boxes: a yes-or-no question that goes on only on Yes.
#pragma once

struct UiState;

// Shows the text in a box with Yes and No buttons and the question icon,
// owned by message_owner, with the given caption. True only when the user
// answered Yes. Shown in automatic mode too: callers that must not ask in
// automatic mode test it themselves.
bool question_box(const UiState& ui, const char* text, const char* caption);
