// The background window: a full-screen picture, gradient or flat color with the product's title.
#pragma once

#include "ui/windows.h"

struct UiState;

// Registers the window class "QPK Window Class" on the first call, then
// creates the borderless window, shows it maximised over the whole screen,
// brings it to the foreground and stores it as the state's
// background_window. A class or window that cannot be created is an
// internal error (the program ends). The window reads the state's title,
// picture and colors at every repaint, so the state must outlive it; the
// handle is cleared when the window is destroyed.
WindowHandle create_background_window(UiState& ui);

// Has the whole background window repainted, background included, after the
// title, the colors or the picture changed. Does nothing without the window.
void repaint_background_window(const UiState& ui);
