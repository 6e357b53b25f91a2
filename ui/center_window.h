// Centring a window on the screen.
#pragma once

#include "ui/windows.h"

// Moves the window to the middle of the screen without repainting. Its size
// becomes the window rectangle's width and height counted with both edges
// (right - left + 1, bottom - top + 1), each limited to the screen's; a
// window that does not fit is placed at 0 on that axis.
void center_window(WindowHandle window);
