// The background window: a full-screen picture, gradient or flat colour with the product's title.
#pragma once

#include "core/string.h"
#include "ui/bitmap.h"
#include "ui/windows.h"

// The title drawn at the top left; nothing is drawn while it is blank. The
// installer sets it to MessageBackgroundTitle once the language is chosen, the uninstaller
// from its record; a change shows after the window is invalidated.
extern String display_title;

// When not empty, the picture is stretched over the whole window instead of
// the colours.
extern Bitmap background_picture;

// Registers the window class "QPK Window Class" on the first call, then
// creates the borderless window, shows it maximised over the whole screen,
// brings it to the foreground and stores it as background_window. A class
// or window that cannot be created is an internal error (the program ends).
// The colours come from the process-wide settings at every repaint; the
// handle is cleared when the window is destroyed.
WindowHandle create_background_window(void* instance);

// Has the whole background window repainted, background included, after the
// title, the colours or the picture changed. Does nothing without the window.
void repaint_background_window();
